connector C
  parameter Real k;
  Real v;
  flow Real i;
end C;
model M
  C a(k = 1.0);
  C b(k = 2.0);
equation
  connect(a, b);
  a.v = 1.0;
end M;

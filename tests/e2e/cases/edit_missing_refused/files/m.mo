connector Pn
  Real v;
  flow Real i;
end Pn;
model Base
  Real b = 1;
end Base;
model M
  extends Base;
  Real x, y;
  Pn p1, p2;
equation
  connect(p1, p2);
end M;
model C
  Pn a[2], b, c;
equation
  connect(a[1], b) "one";
  connect(b, c);
equation
  connect(b, a[2]);
end C;

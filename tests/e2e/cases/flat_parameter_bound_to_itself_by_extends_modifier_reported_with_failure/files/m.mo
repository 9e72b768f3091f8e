model P
  parameter Real a = 1;
  Real y = a;
end P;
model M
  extends P(a = 2*a);
  Missing m;
end M;

model P
  parameter Real a = 1;
  parameter Real b = 2;
  parameter Real c = 3;
  Real y = a;
end P;
model M
  parameter Real r = a;
  extends P(a = b, b = c, c = a);
end M;

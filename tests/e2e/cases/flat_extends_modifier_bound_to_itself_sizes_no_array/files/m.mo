model P
  parameter Real a = 1;
  Real x[integer(a)];
end P;
model M
  extends P(a = 2*a);
end M;

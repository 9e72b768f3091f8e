model P
  Real y;
end P;
model M
  extends P;
  Real y;
  Real x;
  Real x;
equation
  x = 1;
  y = 2;
end M;

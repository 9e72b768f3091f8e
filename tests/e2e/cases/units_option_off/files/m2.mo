model M
  Real x(unit = "m");
  Real y(unit = "m");
  Real z;
equation
  x = 2*y;
  z = x + y;
end M;

model M
  Real x(unit = "m");
  Real a;
  Real b;
equation
  x = a*b;
end M;

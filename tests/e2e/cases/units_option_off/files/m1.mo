model M
  Real x(unit = "m");
  Real t(unit = "s");
equation
  x = t;
end M;

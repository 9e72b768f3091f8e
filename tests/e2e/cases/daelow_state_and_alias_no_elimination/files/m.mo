model M
  Real x(start = 1.0);
  Real y;
equation
  der(x) = -x;
  y = x;
end M;

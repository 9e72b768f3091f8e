model E
  Real x(start = 1);
  Real y;
equation
  der(x) = y - x;
  y = 2 * x;
end E;

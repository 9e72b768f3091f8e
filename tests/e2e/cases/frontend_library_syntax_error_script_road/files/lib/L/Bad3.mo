within L;
model Bad3
  Real x;
  Real y;
equation
  x = time annotation(a = (;
  y = 2 * x;
end Bad3;

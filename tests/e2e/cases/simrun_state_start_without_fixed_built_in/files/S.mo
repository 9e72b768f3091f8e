model S
  Real x(start = 1);
  Real z;
  Real y;
equation
  der(x) = -x;
  der(z) = 1;
  y = 2*x;
end S;

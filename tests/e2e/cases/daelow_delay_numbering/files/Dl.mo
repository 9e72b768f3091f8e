model Dl
  Real x(start = 1);
  Real y;
  Real z;
equation
  der(x) = -x;
  y = delay(x, 0.1);
  z = delay(y, 0.2, 0.5);
end Dl;

model Dl
  Real u = sin(3*time) + 1;
  Real y = delay(u, 0.3);
  Real z(start=0, fixed=true);
  Real w = delay(u, 0.001);
  Real q(start=0, fixed=true);
equation
  der(z) = y;
  der(q) = w;
end Dl;

model M
  Real s(unit = "m");
  Real v(unit = "m/s");
  parameter Real t0(unit = "s") = 0;
  Real w;
equation
  s = v*time;
  w = time - t0;
end M;

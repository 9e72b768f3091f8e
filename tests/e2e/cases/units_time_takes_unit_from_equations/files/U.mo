// time has no declared unit: the check takes it from the equation, here
// kg.s/m, and the system is consistent.
model U
  Real y(unit = "kg");
  Real w(unit = "m/s");
equation
  w = 2;
  y = w*time;
end U;
// The same with a time of declared unit s is inconsistent.
model Us
  Real y(unit = "kg");
  Real w(unit = "m/s");
  parameter Real t0(unit = "s") = 1;
equation
  w = 2;
  y = w*t0;
end Us;

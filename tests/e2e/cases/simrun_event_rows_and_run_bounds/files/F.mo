model F
  Real y = if time > 0.6 then 1 else 0;
  Real x(start = 0, fixed = true);
equation
  der(x) = y;
end F;

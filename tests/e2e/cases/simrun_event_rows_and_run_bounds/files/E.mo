model E
  Real y = if time > 0.5 then 1 else 0;
  Real x(start = 0, fixed = true);
equation
  der(x) = y;
end E;

model XS
  Real s = if time >= 0.3 then 1 else 0;
  Real x(start = 0, fixed = true);
equation
  der(x) = delay(s, 0.2);
end XS;

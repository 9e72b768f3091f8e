model E1
  Real u = if time >= 0.05 then 1 else 0;
  Real y;
  Real I(start = 0, fixed = true);
equation
  y = u + 0.5 * delay(y, 0.1);
  der(I) = y;
end E1;

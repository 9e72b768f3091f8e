model D0
  Real x(start = 1, fixed = true); Real y = delay(time, 0.1);
  Real r = if time < 0.2 then 0 elseif time < 0.5 then time - 0.2 else 0.3;
  Real I0(start = 0, fixed = true);
equation
  der(x) = -x; der(I0) = r;
end D0;

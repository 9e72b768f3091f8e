model Dj
  Real s = if time < 0.5 then 0 else 1;
  Real ys = delay(s, 0.2);
  Real j(start=0, fixed=true);
equation
  der(j) = ys;
end Dj;

model Hr
  Real a(start=0, fixed=true), b(start=0, fixed=true), c(start=0, fixed=true);
  Real d(start=0, fixed=true), z(start=0, fixed=true), m(start=0, fixed=true);
equation
  der(a) = if time < 0.75 then 1000 else 0;
  der(b) = if time > 0.75 then 0 else 1000;
  der(c) = if 0.75 > time then 1000 else 0;
  der(d) = if time > 0.25 and time < 0.75 then 1000 else 0;
  der(z) = 1000*floor(4*time);
  der(m) = 1000*mod(time, 0.25);
end Hr;

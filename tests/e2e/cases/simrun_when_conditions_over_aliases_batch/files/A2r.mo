model A2r
  Real u; Real y; Real x(start = 1, fixed = true);
equation
  der(x) = 0;
  u = if time >= 0.3 then 2 else 0;
  y = u;
  when time >= 0.3 then reinit(x, y); end when;
end A2r;

model A2
  Real u; Real y; Integer n(start = 0, fixed = true);
equation
  u = if time >= 0.3 then 1 else 0;
  y = u;
  when y > 0.5 then n = pre(n) + 1; end when;
end A2;

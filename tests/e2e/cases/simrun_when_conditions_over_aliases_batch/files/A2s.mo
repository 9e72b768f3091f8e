model A2s
  Real s(start = 0, fixed = true);
  Real u; Real y; Integer n(start = 0, fixed = true);
equation
  der(s) = 1;
  u = if s >= 0.3 then 1 else 0;
  y = u;
  when y > 0.5 then n = pre(n) + 1; end when;
end A2s;

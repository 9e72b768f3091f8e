model A2n
  Real u; Real y; Integer n(start = 0, fixed = true);
  Real x(start = 1, fixed = true);
equation
  der(x) = 0;
  u = if time >= 0.3 then 1 else 0;
  y = -u;
  when y < -0.5 then n = pre(n) + 1; reinit(x, 5); end when;
end A2n;

model W3
  discrete Real u(start = 0, fixed = true); Real y; Integer n(start = 0, fixed = true);
equation
  when time >= 0.3 then u = 1; end when;
  y = u;
  when y > 0.5 then n = pre(n) + 1; end when;
end W3;

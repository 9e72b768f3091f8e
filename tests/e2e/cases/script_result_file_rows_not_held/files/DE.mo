model DE
  Real x(start = 1, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  der(x) = -x;
  when sample(0.55, 10) then n = pre(n) + 1; end when;
end DE;

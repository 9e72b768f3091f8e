model Ch
  Real x(start = 0, fixed = true);
  Integer k;
  Boolean u;
  Integer n(start = 0, fixed = true);
  Integer m(start = 0, fixed = true);
  Integer p(start = 0, fixed = true);
equation
  der(x) = 1;
  k = if x > 0.5 then 1 else 0;
  u = x < 0.7;
  when change(k) then
    n = pre(n) + 1;
  end when;
  when edge(not u) then
    m = pre(m) + 1;
  end when;
  when k + 1 > pre(k + 1) then
    p = pre(p) + 1;
  end when;
end Ch;

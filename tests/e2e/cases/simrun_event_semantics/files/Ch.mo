model Ch
  Real x(start = 0, fixed = true);
  Integer k;
  Integer n(start = 0, fixed = true);
equation
  der(x) = 1;
  k = if x > 0.5 then 1 else 0;
  when change(k) then
    n = pre(n) + 1;
  end when;
end Ch;

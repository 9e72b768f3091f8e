model Tw
  Real x2(start = 1, fixed = true);
  Integer n(start = 0, fixed = true);
  Integer m(start = 0, fixed = true);
  Integer k(start = 0, fixed = true);
  Integer s(start = 0, fixed = true);
equation
  der(x2) = -x2;
  when time >= 0 then
    n = pre(n) + 1;
    reinit(x2, 5);
  end when;
  when initial() then
    m = pre(m) + 1;
  end when;
  when x2 < 0.5 then
    k = pre(k) + 1;
  end when;
  when sample(0, 0.3) then
    s = pre(s) + 1;
  end when;
end Tw;

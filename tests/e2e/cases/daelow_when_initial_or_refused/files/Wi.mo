model Wi
  Real x(start = 1, fixed = true);
  Integer n(start = 0, fixed = true);
  Integer m(start = 0, fixed = true);
equation
  der(x) = -x;
  when initial() or x > 0.5 then
    n = pre(n) + 1;
  end when;
algorithm
  when {initial(), x < 0.5} then
    m := pre(m) + 1;
  elsewhen x < 0.2 or initial() then
    m := pre(m) + 10;
  end when;
end Wi;

model Wi
  Real x(start = 1, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  der(x) = -x;
  when initial() or x > 0.5 then
    n = pre(n) + 1;
  end when;
end Wi;

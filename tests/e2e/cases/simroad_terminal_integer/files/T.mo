model T
  Real x(start = 0);
  Boolean b;
  discrete Real atEnd(start = -1);
  Integer k(start = 0);
  Integer n;
equation
  der(x) = 1;
  b = terminal();
  when terminal() then
    atEnd = x;
  end when;
  when x > 0.5 then
    k = pre(k) + 1;
  end when;
  n = integer(3 * x);
end T;

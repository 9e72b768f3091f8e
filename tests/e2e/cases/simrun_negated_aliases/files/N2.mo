// Never fires: n = 0, and x(1) = 1.
model N2
  Real x(start = 0, fixed = true);
  Real nx;
  Integer n(start = 0, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  when 1.5 < -nx then
    n = pre(n) + 1;
  end when;
end N2;

model F
  parameter Real p = 2;
  Real x(start = 1);
  Real u;
  Real w;
  Real v;
  Boolean b;
  Real c(start = 0);
equation
  der(x) = -p * x * x;
  u = sin(time);
  w = 2 * u;
  v = if b then u else w;
  b = time > 0.5;
  when b then
    c = pre(c) + 1;
  end when;
end F;

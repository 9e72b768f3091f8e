// The elsewhen branch fires at 0.5: n(1) = 1, x(1) = 1.
model W1
  Real x(start = 0, fixed = true);
  Real y;
  Integer n(start = 0, fixed = true);
equation
  der(x) = 1;
  y = -x;
  when time > 2 then
    n = 10;
  elsewhen -y > 0.5 then
    n = pre(n) + 1;
  end when;
end W1;

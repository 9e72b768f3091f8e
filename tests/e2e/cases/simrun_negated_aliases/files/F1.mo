// A function of -nx in a when condition and an equation: the function's
// own -(-u) is simplified before it is printed. n = 1, tw = 0.5, y(1) = 1.
function twice
  input Real u;
  output Real v;
algorithm
  v := -(-u) * 2 / 2;
end twice;
model F1
  Real x(start = 0, fixed = true);
  Real nx;
  Real y;
  Integer n(start = 0, fixed = true);
  discrete Real tw(start = -1, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  y = twice(-nx);
  when twice(-nx) > 0.5 then
    n = pre(n) + 1;
    tw = time;
  end when;
end F1;

// The when condition -nx > 0.5 with nx = -x (x = time): the alias
// elimination writes -(-x). n = 1 and tw = 0.5 at the end, and x(1) = 1.
model N1
  Real x(start = 0, fixed = true);
  Real nx;
  Integer n(start = 0, fixed = true);
  discrete Real tw(start = -1, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  when -nx > 0.5 then
    n = pre(n) + 1;
    tw = time;
  end when;
end N1;

// A Boolean over -nx read by a when: n = 1, tw = 0.75, x(1) = 1.
model B1
  Real x(start = 0, fixed = true);
  Real nx;
  Boolean b = -nx > 0.75;
  Integer n(start = 0, fixed = true);
  discrete Real tw(start = -1, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  when b then
    n = pre(n) + 1;
    tw = time;
  end when;
end B1;

// Fires at 0.5: n = 1, tw = 0.5.
model N3
  Real x(start = 0, fixed = true);
  Real nx;
  Integer n(start = 0, fixed = true);
  discrete Real tw(start = -1, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  when not (-nx <= 0.5) then
    n = pre(n) + 1;
    tw = time;
  end when;
end N3;

// -t3 = time: fires at 0.3 (n = 1, tw = 0.3); u = 1 from 0.4, so I(1) = 0.6.
model T3
  Real t3;
  Integer n(start = 0, fixed = true);
  discrete Real tw(start = -1, fixed = true);
  discrete Real u(start = 0, fixed = true);
  Real I(start = 0, fixed = true);
equation
  t3 = -time;
  when -t3 > 0.3 then
    n = pre(n) + 1;
    tw = time;
  end when;
  when time >= 0.4 then
    u = 1;
  end when;
  der(I) = u;
end T3;

// A binary minus before a negated alias (printed x - -x), as before:
// tw = 0.6 and tv = 0.5.
model K1
  Real x(start = 0, fixed = true);
  Real nx;
  discrete Real tw(start = -1, fixed = true);
  discrete Real tv(start = -1, fixed = true);
equation
  der(x) = 1;
  nx = -x;
  when x - nx > 1.2 then
    tw = time;
  end when;
  when 1 - nx > 1.5 then
    tv = time;
  end when;
end K1;

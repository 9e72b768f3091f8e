model Events "asserts after what they read, when statements once per event"
  Real x(start = 1, fixed = true);
  Real z;
  Integer j(start = 0, fixed = true);
  Integer k(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  der(x) = -x;
  z = x;
  assert(z > 0.1, "z too small");
algorithm
  when sample(0.05, 0.1) then
    j := j + 1;
  end when;
  when {time > 0.3, time > 0.6} then
    k := k + 1;
  end when;
  when sample(0.05, 0.1) then
    n := pre(n) + 1;
  end when;
end Events;

model Events "asserts after what they read, when statements once per event, a switch found where it happens"
  parameter Real Ron = 1e-5;
  parameter Real Goff = 1e-5;
  parameter Real Vk = 2;
  parameter Real R = 1;
  Real s;
  Real v;
  Real i;
  Real u;
  Boolean off;
  Real x(start = 1, fixed = true);
  Real z;
  Integer j(start = 0, fixed = true);
  Integer k(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  der(x) = -x;
  z = x;
  assert(z > 0.1, "z too small");
  // An ideal diode and a resistor on a sine source: the diode conducts
  // while u > Vk*(1 + R*Goff), from t = 0.0320 to 0.4680.
  off = s < 0;
  v = s * (if off then 1 else Ron) + Vk;
  i = s * (if off then Goff else 1) + Goff * Vk;
  u = v + R * i;
  u = 10 * sin(6.28318530717959 * time);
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

// w jumps from 3 to 5 at 0.3; the reinits read -nw = w after the jump:
// z(0.9) = 5 and z4(0.9) = sin(5) = -0.9589242747, and w stays 5.
model R1
  Real u = if time >= 0.3 then 1 else 0;
  Real w = 3 + 2 * u;
  Real nw;
  Real z(start = 0, fixed = true);
  Real z4(start = 0, fixed = true);
equation
  nw = -w;
  der(z) = 0;
  der(z4) = 0;
  when w > 4 then
    reinit(z, -nw);
    reinit(z4, sin(-nw));
  end when;
end R1;

// With y = -x (x = time): z(1) = 1; z2 = 1 from 0.1 to 0.5, so z2(0.3) = 1
// and z2(1) = 0; x(1) = 1.
model Z1
  Real x(start = 0, fixed = true);
  Real y;
  Real z = if abs(-y) > 0.5 then 1 else 0;
  Real z2 = if time > 0.1 and -y < 0.5 then 1 else 0;
equation
  der(x) = 1;
  y = -x;
end Z1;

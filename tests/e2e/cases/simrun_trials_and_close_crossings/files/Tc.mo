// A linear system whose coefficient k is a branch held between events. At:
// x = time - 0.5, and a trial step past x = 0 reads the held else branch,
// which is not finite beyond x = 0.001: w(2) = 1 + the integral of
// 2/(3 + 2 sqrt(0.501 - t)) over 0..0.5 = 1.255357. Near: the held branch is
// not finite at once past x = 0, which x reaches at 0.75 + (2/3) 0.5^1.5 =
// 0.985702, then der(x) = 2/3.
model At
  Real x(start = -0.5, fixed = true);
  Real w(start = 0, fixed = true);
  Real k = if x > 0 then 1 else 1 + sqrt(0.001 - x);
  Real y, z;
equation
  der(x) = 1;
  der(w) = y;
  k*y + z = 1;
  y - 2*z = 0;
end At;

model Near
  Real x(start = -0.5, fixed = true);
  Real k = if x > 0 then 1 else 1 + sqrt(-x);
  Real y, z;
equation
  der(x) = y;
  k*y + z = 1;
  y - 2*z = 0;
end Near;

// The same system not finite past x = 0.5 whatever the relations: the run
// stops there with the system's message.
model Sing
  Real x(start = 0, fixed = true);
  Real k = 1 + sqrt(0.5 - x);
  Real y, z;
equation
  der(x) = 1 + y;
  k*y + z = 1;
  y - 2*z = 0;
end Sing;

// A root of the held branch at its crossing: z(2) = 2/3.
model Root
  Real x(start = 1, fixed = true);
  Real z(start = 0, fixed = true);
  Real y = if x > 0 then sqrt(x) else 0;
equation
  der(x) = -1;
  der(z) = y;
end Root;

// 150 balls reach the floor within 3.4e-12 s of each other, each once:
// h(1) = v1 s - g s^2/2 with t1 = sqrt(2/g), v1 = 0.8 g t1, s = 1 - t1.
model Balls
  parameter Integer N = 150;
  Real h[N](start = {1 + 1e-13*i for i in 1:N}, each fixed = true), v[N](each start = 0, each fixed = true);
  Integer n[N](each start = 0, each fixed = true);
equation
  for i in 1:N loop
    der(h[i]) = v[i];
    der(v[i]) = -9.81;
    when h[i] < 0 then
      reinit(v[i], -0.8*pre(v[i]));
      n[i] = pre(n[i]) + 1;
    end when;
  end for;
end Balls;

// An algebraic equation whose branch tests its own unknown: the
// characteristic is continuous and increasing, v = 140 i below i = 4.643 mA,
// else 0.603571 + 10 i.
model Thy
  Real i = if time < 0.5 then 0.005 else 0;
  Real v;
equation
  v = smooth(0, if v < 0.65 then 140*i else 0.65^2/0.7 + i*10);
end Thy;

model ThyStep
  Real i = if time < 0.5 then 0.005 else 0.004;
  Real v;
equation
  v = smooth(0, if v < 0.65 then 140*i else 0.65^2/0.7 + i*10);
end ThyStep;

model ThyRamp
  Real i = 0.005*(1 - time);
  Real v;
equation
  v = smooth(0, if v < 0.65 then 140*i else 0.65^2/0.7 + i*10);
end ThyRamp;

// Two such devices in series with 100 Ohm across 2.5 V, solved together:
// from v = 0 both branches switch, v1 = v2 = 0.603571 + 10 i with
// i = (2.5 - 2*0.603571)/120 = 10.7738 mA.
model ThyPair
  Real i, v1, v2;
equation
  2.5 - v1 - v2 = 100*i;
  v1 = smooth(0, if v1 < 0.65 then 140*i else 0.65^2/0.7 + i*10);
  v2 = smooth(0, if v2 < 0.65 then 140*i else 0.65^2/0.7 + i*10);
end ThyPair;

// A clock of sample(s, 4 s) on other time scales than Ns's, over 240
// output intervals to 12 s.
partial model Ticks
  parameter Real s;
  Integer n(start = 0);
equation
  when sample(s, 4 * s) then
    n = pre(n) + 1;
  end when;
end Ticks;

model Ns
  Integer n(start = 0);
equation
  when sample(1e-8, 4e-8) then
    n = pre(n) + 1;
  end when;
end Ns;

model Ps
  extends Ticks(s = 1e-12);
end Ps;

model Ks
  extends Ticks(s = 1e5);
end Ks;

model DelS
  Real u = sin(10 * time);
  Real y = delay(u, 1);
  Real z(start = 0, fixed = true);
equation
  der(z) = y;
end DelS;

model DL
  constant Real pi = 3.141592653589793;
  Real y = delay(sin(pi * time), 10);
  Real x(start = 0, fixed = true);
equation
  der(x) = (y - x) / 2;
end DL;

// A delay that varies up to its maximum.
model Dv
  Real u = time;
  Real y = delay(u, 0.1 + 0.1 * sin(10 * time), 0.2);
end Dv;

// A delay that grows past its maximum at 0.5.
model Dmax
  Real u = time;
  Real y = delay(u, if time < 0.5 then 0.1 else 0.3, 0.2);
end Dmax;

// Events without time passing from x = 1 on.
model Chat
  Real x(start = 0, fixed = true);
equation
  der(x) = if x > 1 then -1 else 1;
end Chat;

// x = 1 / (1 - time) grows without bound at 1: the integrator fails.
model Blow
  Real x(start = 1, fixed = true);
equation
  der(x) = x ^ 2;
end Blow;

// Its build fails: no function of that name.
model Unbuilt
  Real x(start = 1);
equation
  der(x) = noSuchFunction(x);
end Unbuilt;

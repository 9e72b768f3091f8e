model R
  Real w(start = 0, fixed = true);
  Boolean neg;
  Real y;
equation
  der(w) = if neg then -1 else -2;
  neg = w < 0;
  y = if w < 0 then 1 else 0;
end R;
model T
  Real x(start = 0, fixed = true);
  Real u(start = 0, fixed = true);
  Boolean neg = x < 0;
  Boolean pos = u > 0;
  Boolean nonneg = x >= 0;
  Boolean atMost = u <= 0;
  Integer m = if x < 0 then -1 else 0;
  Integer n(start = 0, fixed = true);
  Boolean late = time > 0;
  Boolean always = time >= 0;
equation
  der(x) = -1;
  der(u) = 1;
  when u > 0 then
    n = pre(n) + 1;
  end when;
end T;
model Z
  // Functions that stay at 0 raise no event.
  Real z(start = 0, fixed = true);
  Boolean b = z > 0;
  Boolean c = z >= 0;
equation
  der(z) = 0;
end Z;
model Re
  // The crossing function is 0 again after the event's reinit.
  Real x(start = 1, fixed = true);
  Boolean neg = x < 0;
equation
  der(x) = -1;
  when time >= 0.5 then
    reinit(x, 0);
  end when;
end Re;
model Fs
  // On a time scale of nanoseconds: g is exactly 0 at the output points
  // before 5e-9 and g > 0 switches only after it.
  Real g = if time < 5e-9 then 0 else time - 5e-9;
  Boolean b = g > 0;
  Real x(start = 0, fixed = true);
equation
  der(x) = if b then 1 else 0;
end Fs;
model Chat
  Real x(start = 0, fixed = true);
equation
  der(x) = if x > 1 then -1 else 1;
end Chat;

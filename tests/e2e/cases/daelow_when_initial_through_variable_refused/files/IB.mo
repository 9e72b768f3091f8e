model IB
  Real x(start = 0, fixed = true);
  Boolean b = initial() or x > 0.5;
  Integer n(start = 0, fixed = true);
equation
  der(x) = 1;
  when b then n = pre(n) + 1; end when;
end IB;

// Through an and, and through a second variable.
model IB2
  Real x(start = 0, fixed = true);
  Boolean b;
  Boolean b2;
  Integer n(start = 0, fixed = true);
equation
  der(x) = 1;
  b = initial() and x > 0.5;
  b2 = b;
  when b2 then n = pre(n) + 1; end when;
end IB2;

// Assigned in an algorithm, read by a when statement.
model IB3
  Real x(start = 0, fixed = true);
  Boolean b;
  Integer k(start = 0, fixed = true);
algorithm
  b := initial() or x > 0.5;
  when b then k := pre(k) + 1; end when;
equation
  der(x) = 1;
end IB3;

// initial() read through a variable outside when conditions, and written
// in the condition itself, is taken.
model IBok
  Real x(start = 0, fixed = true);
  Boolean c = initial();
  Real y = if c then 1 else 2;
  Integer k(start = 0, fixed = true);
equation
  der(x) = 1;
  when {initial(), x > 0.5} then k = pre(k) + 1; end when;
end IBok;

model AlgebraicAtZero "w is fixed without a start: it starts at 0, and the defaulted state r gives way"
  Real r(start = 5);
  Real w(fixed = true);
equation
  der(r) = -r;
  w = r - 1;
end AlgebraicAtZero;

model DummyStateAtZero "x2 is fixed without a start; index reduction keeps d, preferred, as a state"
  Real x1(start = 2, fixed = true);
  Real x2(fixed = true);
  Real d(start = 0, stateSelect = StateSelect.prefer);
  Real v2;
equation
  d = x2 - x1;
  der(x1) = -x1;
  der(d) = -2 * d;
  v2 = der(x2);
end DummyStateAtZero;

model AliasAtZero "the alias b, fixed without a start, holds the state a at 0"
  Real a(start = 3);
  Real b(fixed = true);
equation
  b = a;
  der(a) = 1 - a;
end AliasAtZero;

model DiscreteAtZero "discrete variables fixed without a start; d is 0 before the initial event"
  Integer n(fixed = true);
  Boolean on(fixed = true);
  discrete Real d(fixed = true);
  Real x(start = 1, fixed = true);
equation
  when time > 0.5 then
    n = pre(n) + 2;
    on = true;
  end when;
  when initial() then
    d = 5;
  end when;
  der(x) = if on then -x else 0;
end DiscreteAtZero;

model AliasStartsDiffer "a is fixed at 2, its alias b at 0"
  Real a(start = 2, fixed = true);
  Real b(fixed = true);
equation
  a = b;
  der(a) = -a;
end AliasStartsDiffer;

model RemovedAtParameter "y is removed as the parameter p, and fixed at another value"
  parameter Real p = 2;
  Real y(start = 3, fixed = true);
  Real x(start = 1, fixed = true);
equation
  y = p;
  der(x) = -x;
end RemovedAtParameter;

model RemovedAtConstant "c is removed as a constant, and fixed at that value"
  Real c(start = 2, fixed = true);
  Real x(start = 1, fixed = true);
equation
  c = 2;
  der(x) = -c * x;
end RemovedAtConstant;

// An equation between a record and a record-valued call is not taken by
// the translation to simulation code: the run fails with a message that
// names the equation, not with "Simulation failed." alone.
record R
  Real a;
  Real b;
end R;
function h
  input Real u;
  output R r;
algorithm
  r := R(u, 2 * u);
end h;
model N
  Real x(start = 0);
  R r;
equation
  der(x) = 1;
  r = h(x);
end N;
// The same beside a constant, which the translation puts in as its value
// before it takes the equations.
model NC
  constant Real c = 3;
  Real x(start = 0);
  R r;
  Real y = r.a + c;
equation
  der(x) = 1;
  r = h(x);
end NC;

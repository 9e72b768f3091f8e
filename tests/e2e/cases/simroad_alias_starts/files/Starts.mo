model AliasStarts "starts carried through eliminated aliases"
  Real a(start = 2, fixed = true);
  Real b;
  Real T(start = 300);
  Real Tk;
  Real x(start = 1, fixed = true);
  Real p(fixed = false);
  Real q(start = -2, fixed = true);
  Real u(fixed = false);
  Real w(start = 3, fixed = true);
equation
  a = b;
  der(b) = -b;
  T = Tk;
  Tk * (Tk / 300) ^ (-1.5) = 300 + x;
  der(x) = -x;
  der(p) = q;
  q = -p;
  der(u) = -u;
  w = u + 1;
end AliasStarts;

model FixedStartsDiffer
  Real a(start = 2, fixed = true);
  Real b(start = 3, fixed = true);
equation
  a = b;
  der(a) = -a;
end FixedStartsDiffer;

model FixedStartsAgree
  Real a(start = 2, fixed = true);
  Real b(start = 2, fixed = true);
equation
  a = b;
  der(a) = -a;
end FixedStartsAgree;

function f
  input Real t;
  output Real s;
  output Real v[2];
algorithm
  s := t;
  v := {2 * t, 3 * t};
end f;

model TupleArrayOutput
  Real s;
  Real v[2];
equation
  (s, v) = f(time);
end TupleArrayOutput;

function g
  input Real t;
  output Real s;
  output Real m[2, 3];
algorithm
  s := t;
  m := {{t, 2 * t, 3 * t}, {4 * t, 5 * t, 6 * t}};
end g;

model TupleMatrixOutput
  Real s;
  Real m[2, 3];
equation
  (s, m) = g(time);
end TupleMatrixOutput;

// Structural parameters with only a start value take it, with the warning.
model Start
  model C
    parameter Boolean use(start = true);
    Real x(start = 1, fixed = true);
    Real y = 2 if use;
  equation
    der(x) = -x;
  end C;
  C c;
end Start;
model StartKinds
  model C
    parameter String t(start = "Y");
    parameter Integer n(start = 3);
    Real star = 1 if t <> "D";
    Real delta = 2 if t == "D";
    Real v[n](each start = 1, each fixed = true);
  equation
    der(v) = -v;
  end C;
  C c;
  C d(t = "D", n = 1);
end StartKinds;

// A modifier that reads the component's own parameters; the component's
// condition takes the value its modifier gives.
model Self
  model C
    parameter Integer p = 2;
    parameter Boolean use(start = true);
    Real y = 2 if use;
    Real x;
  equation
    der(x) = -x;
  end C;
  C c(use = true, x(start = 1/c.p, fixed = true));
end Self;
model SelfSized
  model C
    parameter Integer n = 2;
    parameter Boolean use(start = true);
    Real y = 2 if use;
    Real v[n];
  equation
    der(v) = -v;
  end C;
  C c(n = 4, use = false, v(start = fill(1/c.n, c.n), each fixed = true));
end SelfSized;

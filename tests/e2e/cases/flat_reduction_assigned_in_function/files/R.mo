model R
  // A reduction as the whole value of an assignment, over a range of known
  // size and over ranges whose size is only known at the call.
  function known
    input Real X[3];
    input Real T;
    output Real y;
  protected
    Real p;
    Real lo;
    Real hi;
  algorithm
    y := sum(X[i] * T for i in 1:3);
    p := product(X[i] for i in 1:2);
    lo := min(X[i] for i in 1:3);
    hi := max(X[i] + T for i in 2:3);
    y := y + p + lo + hi;
  end known;
  function unknown
    input Real x[:];
    input Integer n;
    output Real y;
  algorithm
    y := sum(2.0 * x[i] for i in 1:n);
    y := max(x[i] for i in 1:size(x, 1));
  end unknown;
  // A reduction inside a larger expression, and one over an integer range.
  function nested
    input Real x[3];
    output Real y;
  protected
    Integer k;
  algorithm
    k := sum(i for i in 1:3);
    y := k + max(x[i] for i in 1:3) - min(x[i] for i in 1:2);
  end nested;
  // Array constructors with an iterator, written both ways.
  function arrays
    input Real x[:];
    input Integer n;
    output Real y[n];
  protected
    Real z[3];
  algorithm
    z := array(x[i] * i for i in 1:3);
    y := {x[i] + z[i] for i in 1:n};
  end arrays;
  constant Real cs = known({1, 2, 3}, 2);
  constant Real cp = nested({4, 1, 2});
  Real v[3] = {1, time, 3};
  Real a = known(v, time);
  Real b = unknown(v, 2);
  Real c = nested(v);
  Real w[2] = arrays(v, 2);
  // The same reductions in a binding and in a model's algorithm.
  Real d = sum(v[i] * time for i in 1:3);
  Real e;
  Integer k;
  Real u[3];
algorithm
  e := 1 + product(v[i] for i in 1:3);
  k := max(i for i in 1:4);
  u := {v[i] * 2 for i in 1:3};
end R;

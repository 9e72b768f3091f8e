model N
  // Reductions over several iterators as the whole value of an assignment:
  // over ranges of known size, over sizes known only at the call, and over
  // three iterators.
  function known
    input Real a[2, 3];
    output Real y;
  protected
    Real lo;
    Integer c;
  algorithm
    y := sum(a[i, j] for i in 1:2, j in 1:3);
    lo := min(a[i, j] for i in 1:2, j in 2:3);
    c := max(i * j for i in 1:2, j in 1:3);
    y := y + lo + c;
  end known;
  function unknown
    input Real a[:, :];
    input Integer n;
    output Real y;
  protected
    Real p;
  algorithm
    y := sum(a[i, j] for i in 1:size(a, 1), j in 1:size(a, 2));
    p := product(a[i, j] + k for i in 1:2, j in 1:n, k in 1:2);
    y := y + p;
  end unknown;
  // Array constructors over several iterators, the last iterator giving
  // the first dimension: expanded over constant ranges, nested where a range
  // is known only at the call (inside the constant one, or around it).
  function arrays
    input Real a[2, 3];
    input Integer n;
    output Real y[2, n];
  protected
    Real c[2, 3];
    Real z[n, 2];
  algorithm
    c := {a[i, j] * j for j in 1:3, i in 1:2};
    y := {a[i, j] + c[i, j] for j in 1:n, i in 1:2};
    z := {a[i, j] - c[i, j] for i in 1:2, j in 1:n};
    y := y + transpose(z);
  end arrays;
  Real a[2, 3] = {{1, 2, 3}, {4, 5, time}};
  Real x = known(a);
  Real z = unknown(a, 2);
  Real w[2, 2] = arrays(a, 2);
end N;

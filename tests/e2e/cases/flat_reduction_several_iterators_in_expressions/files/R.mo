model R
  // Reductions over several iterators inside expressions, in bindings and in
  // equations, nested one iterator each with the first iterator outermost.
  function f
    input Real a[:, :];
    output Real y;
  algorithm
    y := 2 * sum(a[i, j] for i in 1:size(a, 1), j in 1:size(a, 2)) + max(a[i, j] for i in 1:2, j in 2:3);
  end f;
  // An array constructor over a range known only at the call: its rows
  // belong to the last iterator.
  function rows
    input Real a[:, :];
    output Real y[size(a, 1), 2];
  algorithm
    y := 2 * {a[i, j] for j in 1:2, i in 1:size(a, 1)};
  end rows;
  constant Integer c = sum(i * j for i in 1:2, j in 1:3);
  constant Integer m = 1 + max(i - j for i in 1:2, j in 1:3) * min(i * j for i in 2:3, j in 1:2);
  constant Integer p = product(i + j + k for i in 1:2, j in 1:2, k in 0:1);
  parameter Real a[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  Real s = sum(a[i, j] for i in 1:2, j in 1:3);
  Real t;
  Real u = f(a);
  Real w[2, 2] = rows(a);
equation
  t = 1 + product(a[i, j] for i in 1:2, j in 1:2);
end R;

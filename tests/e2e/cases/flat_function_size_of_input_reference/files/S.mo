model S
  // size of a fixed-size input written as a reference keeps the reference
  // in the function text; its value is the same wherever it is evaluated.
  function f
    input Real X[4];
    output Real y;
  algorithm
    y := sum(X[i] for i in 1:size(X, 1));
    for i in 1:size(X, 1) loop
      y := y + X[i];
    end for;
    y := y + size(X, 1);
  end f;
  function g
    input Real X[3, 2];
    output Integer n[5];
  algorithm
    n := {size(X, 2), size(X[1], 1), size(X[:, 1], 1), sum(size(X)), size({1, 2}, 1)};
  end g;
  function h
    input Real X[3, 2];
    output Integer n;
  algorithm
    n := 100 * size(X, 2) + 10 * size(X[1], 1) + size(X[:, 1], 1);
  end h;
  // A field of a record keeps the form it is written in.
  record R
    Real a;
    Real b[2];
  end R;
  function r
    input R s;
    input R t[3];
    output Integer n;
  algorithm
    n := 1000 * size(s.b, 1) + 100 * size(t, 1) + 10 * size(t[1].b, 1) + size(t.b, 2);
  end r;
  constant Real c = f({1, 2, 3, 4});
  constant Integer ch = h({{1, 2}, {3, 4}, {5, 6}});
  Real x[3, 2] = fill(time, 3, 2);
  Real y = f({1, 2, 3, time});
  Integer n[5] = g(x);
  Integer m[4] = {size(x, 1), size(x[:, 1], 1), size(x[2], 1), ndims(x)};
  Integer k[2] = size(x);
  R rs[3](each a = 1, each b = {1, 2});
  Integer j = r(rs[1], rs);
  Integer jr[3] = {size(rs[1].b, 1), size(rs.b, 1), size(rs.b, 2)};
end S;

model Cat
  function fill1 "appends the remainder to one"
    input Real X[:];
    output Real Y[size(X, 1) + 1];
  algorithm
    Y := cat(1, X, {1 - sum(X)});
  end fill1;
  function widen
    input Real A[:, :];
    input Real B[size(A, 1), :];
    output Real C[size(A, 1), size(A, 2) + size(B, 2)];
  algorithm
    C := cat(2, A, B);
  end widen;
  Real y[3] = fill1({0.25, 0.5});
  Real c[2, 3] = widen({{1}, {2}}, {{3, 4}, {5, 6}});
  Real d[5] = cat(1, {1, 2}, {3, 4, 5});
end Cat;

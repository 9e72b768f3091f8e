model Def
  constant Integer n = 2;
  constant Real ref[n] = {0.5, 0.5};
  function complete "the mass fractions, the last one added when left out"
    input Real X[:] = ref;
    output Real Y[n];
  algorithm
    Y := if size(X, 1) == n then X else cat(1, X, {1 - sum(X)});
  end complete;
  Real a[2] = complete({0.3, 0.7});
  Real b[2] = complete({0.3 + time});
end Def;

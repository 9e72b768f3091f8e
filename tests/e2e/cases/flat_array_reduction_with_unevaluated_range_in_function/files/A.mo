package P
  function total
    input Real T;
    input Integer n;
    output Real h;
  algorithm
    h := sum({i * T for i in 1:n});
  end total;
  function prod
    input Real T;
    input Integer n;
    output Real h;
  algorithm
    h := product({i * T for i in 1:n});
  end prod;
  function weighted
    input Real X[:];
    output Real h;
  algorithm
    h := X * {2.0 * i for i in 1:size(X, 1)};
  end weighted;
end P;
model M
  constant Real s = P.total(2.0, 3);
  constant Real p = P.prod(2.0, 3);
  constant Real w = P.weighted({1.0, 1.0, 0.5});
  Real x = P.total(time, 2) + P.prod(time, 2) + P.weighted({time, 1.0});
end M;

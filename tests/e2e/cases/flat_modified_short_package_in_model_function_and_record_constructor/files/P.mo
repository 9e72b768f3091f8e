package Gas
  constant Real w[2] = {1, 10};
  function g
    input Real x;
    output Real y;
  algorithm
    y := (w[1] + w[2]) * x;
  end g;
  record R
    Real r = w[2];
  end R;
end Gas;
package Weighted = Gas(w = {0, 1});
model M
  package Medium = Gas(w = {0, 1});
  Real y = Medium.g(time);
  Real u = Gas.g(time);
  Real c = Medium.g(1);
end M;
package Ex
  model M2
    package Medium = Gas(w = {3, 3});
    Real z = Medium.g(time);
  end M2;
end Ex;
model T
  M m;
  Ex.M2 m2;
  Weighted.R a = Weighted.R();
  Gas.R b = Gas.R();
end T;

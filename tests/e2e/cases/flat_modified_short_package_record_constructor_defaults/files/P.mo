package Gas
  constant Real w[2] = {1, 10};
  record R
    Real r = w[1];
  end R;
  function mk
    output R o;
  algorithm
    o := R();
  end mk;
end Gas;
package Weighted = Gas(w = {0, 1});
model T
  Weighted.R a = Weighted.R();
  Weighted.R c = Weighted.mk();
end T;

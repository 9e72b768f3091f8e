package Gas
  constant Real w[2] = {1,1};
  function f
    output Real y;
  algorithm
    y := w[1]*10 + w[2];
  end f;
  constant Real s = f();
end Gas;
package Weighted = Gas(w={0,1});
model T
  Real b = Weighted.s;
  Real a = Gas.s;
  Real b2 = Weighted.s;
end T;

package Gas
  constant Real w[2] = {1, 10};
  function g
    input Real x;
    output Real y;
  algorithm
    y := (w[1] + w[2]) * x;
  end g;
  function h
    input Real x;
    output Real y;
  algorithm
    y := g(x) + 1;
  end h;
  package Sub
    function k
      input Real x;
      output Real y;
    algorithm
      y := w[2] * x;
    end k;
  end Sub;
end Gas;
package Weighted = Gas(w = {0, 1});
package Plain = Gas;
model T
  Real a = Gas.g(time);
  Real b = Weighted.g(time);
  Real c = Weighted.h(time);
  Real d = Gas.h(time);
  Real e = Weighted.Sub.k(time);
  Real f = Gas.Sub.k(time);
  Real p = Plain.g(time);
  Real q = Weighted.g(2);
  Real r = Gas.g(2);
end T;

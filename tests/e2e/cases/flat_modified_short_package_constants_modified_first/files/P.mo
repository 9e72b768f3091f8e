package Gas
  constant Real w[2] = {1,1};
  constant Real s = w[1]*10 + w[2];
  constant Real v = w[1]*10;
  constant Real u = v + w[2];
  package Sub
    constant Real t = w[1]*10 + w[2];
  end Sub;
end Gas;
package Weighted = Gas(w={0,1});
model T
  Real b = Weighted.s;
  Real bu = Weighted.u;
  Real bt = Weighted.Sub.t;
  Real a = Gas.s;
  Real au = Gas.u;
  Real at = Gas.Sub.t;
end T;

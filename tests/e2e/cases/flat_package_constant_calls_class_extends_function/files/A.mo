package Lib
  partial package Base
    constant Integer nX = 1;
    constant Real reference_X[nX] = fill(1/nX, nX);
    constant Real p_default = 2;
    constant Real h_default = hpx(p_default, X_default);
    constant Real X_default[nX] = reference_X;
    replaceable partial function spec input Real p; output Real h; end spec;
    replaceable function hpx
      input Real p; input Real X[:] = reference_X; output Real h;
    algorithm h := spec(p) * sum(X);
    end hpx;
  end Base;
  package Impl
    extends Base(reference_X = {3});
    redeclare function extends spec algorithm h := 5 * p; end spec;
  end Impl;
  model M package Medium = Impl; Real h = Medium.h_default; Real y = Medium.hpx(time); end M;
end Lib;
model A extends Lib.M; end A;

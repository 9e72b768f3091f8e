package Lib
  package Interfaces
    partial package Base
      constant Integer n = 1;
      constant Real ref[n] = fill(1, n);
      constant Real h0 = f(2, {5});
      replaceable partial function g
        input Real x;
        output Real y;
      end g;
      replaceable function f
        input Real p;
        input Real X[:] = ref;
        output Real h;
      algorithm
        h := p * sum(X);
      end f;
    end Base;
  end Interfaces;
  package Impl
    package Mid
      extends Lib.Interfaces.Base(ref = {3});
      constant Real c = 4;
      redeclare function extends g
      algorithm
        y := c * x;
      end g;
    end Mid;
    package Leaf
      extends Mid;
    end Leaf;
  end Impl;
  model M
    package Medium = Lib.Impl.Leaf;
    Real h = Medium.h0;
    Real r = Medium.ref[1];
    Real x = Medium.f(time);
    Real y = Medium.g(time);
  end M;
end Lib;
model M extends Lib.M; end M;

package Lib
  package Interfaces
    partial package Base
      constant String name = "none";
      constant String names[:] = {name};
      constant Real reference_X[nX] = fill(1/nX, nX);
      constant Real p_default = 2;
      constant Real h_default = hpx(p_default);
      constant Integer nS = size(names, 1);
      constant Integer nX = nS;
      replaceable partial function spec
        input Real p;
        output Real h;
      end spec;
      replaceable function hpx
        input Real p;
        input Real X[:] = reference_X;
        output Real h;
      algorithm
        h := spec(p) * sum(X);
      end hpx;
    end Base;
  end Interfaces;
  package Common
    record Data
      String name;
      Real k;
    end Data;
    package Values
      constant Data leaf(name = "leaf", k = 5);
    end Values;
    partial package Mid
      extends Interfaces.Base(names = {"a"}, reference_X = {3});
      constant Data data;
      redeclare function spec
        input Real p;
        output Real h;
      algorithm
        h := data.k * p;
      end spec;
    end Mid;
  end Common;
  package Gases
    package Leaf
      extends Common.Mid(name = "leaf", data = Common.Values.leaf);
    end Leaf;
  end Gases;
  model M
    package Medium = Gases.Leaf;
    Real h = Medium.h_default;
    Real y = Medium.hpx(time);
  end M;
end Lib;
model A extends Lib.M; end A;

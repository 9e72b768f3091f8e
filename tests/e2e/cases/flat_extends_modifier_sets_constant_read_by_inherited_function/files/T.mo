package Lib
  package Base
    record R
      Real a;
    end R;
    replaceable partial function k
      input Real p;
      output Real y;
    end k;
    function hc
      input Real p;
      output Real y;
    algorithm
      y := k(p);
    end hc;
    constant Real h_default = hc(1.0);
    constant Real c = 2;
    constant Real cs[2] = {1, 2};
    constant R r = R(a = 3);
  end Base;
  package Mid
    extends Base;
    redeclare function extends k
    algorithm
      y := c * cs[2] * r.a * p;
    end k;
  end Mid;
  package Leaf
    extends Mid(c = 4);
  end Leaf;
  package Leaf2
    extends Leaf(c = 6, cs = {5, 7}, r = R(a = 11));
  end Leaf2;
end Lib;
model T
  Real h = Lib.Leaf.h_default;
  Real y = Lib.Leaf.hc(time);
  Real h2 = Lib.Leaf2.h_default;
  Real y2 = Lib.Leaf2.hc(time);
end T;

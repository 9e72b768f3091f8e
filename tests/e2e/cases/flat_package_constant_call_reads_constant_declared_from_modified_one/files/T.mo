package Lib
  package Base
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
    constant Real c = c0 * 2;
    constant Real c0 = 1;
  end Base;
  package Mid
    extends Base;
    redeclare function extends k
    algorithm
      y := c * p;
    end k;
  end Mid;
  package Leaf
    extends Mid(c0 = 4);
  end Leaf;
end Lib;
model T
  Real h = Lib.Leaf.h_default;
  Real c = Lib.Leaf.c;
  Real y = Lib.Leaf.hc(time);
end T;

package P
  partial package Base
    type Energy = Real(unit = "J");
    constant Integer n = 2;
  end Base;
  partial package Single
    extends Base;
    constant Boolean excl = true;
    constant Energy off = 1.5;
    constant Real scale = 2 * off;
    function h
      input Real T;
      input Boolean e = excl;
      input Energy o = off;
      input Real s = scale;
      output Real y;
    algorithm
      y := if e then s * T + o else T;
    end h;
  end Single;
  partial package Mixture
    function hx
      input Real T;
      output Real y;
    algorithm
      y := Single.h(T) + Single.h(T, false);
    end hx;
  end Mixture;
  package M
    extends Mixture;
  end M;
end P;
model T
  Real y = P.M.hx(time);
end T;

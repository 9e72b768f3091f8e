package Lib
  package P
    record R
      Real a;
    end R;
    constant Real v[2] = {10, 100};
    constant R data[2] = {R(a = 1), R(a = 2)};
    constant Real c = sum({v[i] for i in 1:2});
    constant Real d[2] = {2 * v[i] for i in 1:2};
    constant Real s = sum({data[i].a for i in 1:2});
    function f
      input Real x;
      output Real y;
    algorithm
      y := x * v[1];
    end f;
  end P;
end Lib;
model T
  Real y = Lib.P.f(time);
  Real c = Lib.P.c;
  Real d[2] = Lib.P.d;
  Real s = Lib.P.s;
end T;

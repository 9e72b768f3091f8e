package P
  package Lib
    constant Real v[2] = {10, 100};
    constant Real c = sum({v[i] for i in 1:2});
    constant Real d[2] = {2 * v[i] for i in 1:2};
    constant Real m = max(v[i] for i in 1:2);
  end Lib;
end P;
model T
  Real c = P.Lib.c;
  Real d[2] = P.Lib.d;
  Real m = P.Lib.m;
end T;

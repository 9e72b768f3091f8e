package P
  constant Real k = 1;
  function f0
    input Real x;
    output Real y;
  algorithm
    y := k * x;
  end f0;
  constant Real c0 = f0(1);
  function f1
    input Real x;
    output Real y;
  algorithm
    y := f0(x) + c0;
  end f1;
  constant Real c1 = f1(1);
end P;
model T
  package M = P(k = 2);
  Real z = M.c1;
  Real w = M.f1(time);
  Real u = P.c1;
end T;

package A
  function f input Real u; output Real y; algorithm y := 2*u; end f;
  partial function b input Real u; input Real v = 10; output Real y; end b;
  function f2 extends b; algorithm y := u + v; end f2;
end A;
package P
  partial package Base
    replaceable partial function spec input Real p; output Real h; end spec;
    constant Real c = spec(3);
  end Base;
  package Impl extends Base; redeclare function extends spec algorithm h := 5*p; end spec; end Impl;
end P;
model G2
  function g extends A.f; end g;
  Real z = A.f(1);
  parameter Real p = g(2);
  Real w = g(time);
  Real v = A.f2(1, 3);
  Real v2 = A.f2(1);
  Real s = P.Impl.spec(1);
  Real c = P.Impl.c;
end G2;

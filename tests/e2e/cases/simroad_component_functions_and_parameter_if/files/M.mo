package C
  function g1 input Real u; output Real y; algorithm y := u + 1; end g1;
  function g2 input Real u; output Real y; algorithm y := u*u; end g2;
  package P0 constant Real c = 1; function f input Real u; output Real y; algorithm y := c*u; end f; end P0;
  package P1 constant Real c = 2; function f input Real u; output Real y; algorithm y := c*u + 10; end f; end P1;
  model LF replaceable function f = g1;
    function twice input Real u; output Real y; algorithm y := 2*f(u); end twice;
    Real y = twice(3*time); end LF;
  model S1 LF a; LF b(redeclare function f = g2); end S1;
  model LP replaceable package M = P0;
    function twice input Real u; output Real y; algorithm y := 2*M.f(u); end twice;
    Real y = twice(3*time); end LP;
  model S3 LP a; LP b(redeclare package M = P1); end S3;
  model LC replaceable package M = P0;
    function scale input Real u; output Real y; algorithm y := M.c*u; end scale;
    Real w = scale(time); end LC;
  model S5 LC a; LC b(redeclare package M = P1); end S5;
  model LK constant Real k = 1;
    function f input Real u; output Real y; algorithm y := k*u; end f;
    Real y = f(time); end LK;
  model S0 LK l(k = 5); end S0;
  model SA LK a; LK l[2](k = {2, 3}); end SA;
end C;
model IfDiv
  parameter Integer n = 0;
  Real x;
equation
  if n == 0 then
    x = 1.0;
  elseif 10 / n > 2 then
    x = 2.0;
  else
    x = 3.0;
  end if;
end IfDiv;
model IfCall
  parameter Integer n = 0;
  Real x;
  function f
    input Integer k;
    output Boolean b;
  algorithm
    assert(k > 0, "f called with k <= 0");
    b := k > 3;
  end f;
equation
  if n == 0 then
    x = 1.0;
  elseif f(n) then
    x = 2.0;
  else
    x = 3.0;
  end if;
end IfCall;
model IfDiv5 extends IfDiv(n = 5); end IfDiv5;
model IfCall5 extends IfCall(n = 5); end IfCall5;

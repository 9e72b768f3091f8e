package A function f input Real u; output Real y; algorithm y := 2*u; end f; end A;
model G2 function g extends A.f; end g; Real z = A.f(1); parameter Real p = g(2); Real w = g(time); end G2;

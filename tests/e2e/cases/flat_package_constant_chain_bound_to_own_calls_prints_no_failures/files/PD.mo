// A chain of package constants bound to calls of the package's functions,
// each function reading the constant before: the functions a body calls
// are found in the package's own scope, so no instantiation of them fails
// and nothing but the flat model is printed.
package P
  constant Real k = 1;
  function f0 input Real x; output Real y; algorithm y := k * x; end f0;
  constant Real c0 = f0(1);
  function f1 input Real x; output Real y; algorithm y := f0(x) + c0; end f1;
  constant Real c1 = f1(1);
  function f2 input Real x; output Real y; algorithm y := f1(x) + c1; end f2;
  constant Real c2 = f2(1);
  function f3 input Real x; output Real y; algorithm y := f2(x) + c2; end f3;
  constant Real c3 = f3(1);
end P;
model PD
  Real z = P.f3(time);
  Real c = P.c3;
end PD;

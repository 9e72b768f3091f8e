// Constants of a package bound to calls of the package's own functions,
// read through a short definition without modifier: the flat model holds
// every function the model calls, f0 through f1's body too.
package P
  function f0 input Real x; output Real y; algorithm y := x; end f0;
  constant Real c0 = f0(1);
  function f1 input Real x; output Real y; algorithm y := f0(x) + c0; end f1;
  constant Real c1 = f1(1);
end P;
model PC
  package M = P;
  Real z = M.f1(time);
end PC;

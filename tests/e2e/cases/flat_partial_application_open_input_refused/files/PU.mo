// A partial application passed for a function-valued input: its call is
// typed as if it were complete, so an input it leaves open has no value
// and no function matches.
partial function F
  input Real x;
  output Real y;
end F;
function scale
  input Real x;
  input Real k;
  output Real y;
algorithm
  y := k * x;
end scale;
function apply
  input F f;
  input Real x;
  output Real y;
algorithm
  y := f(x);
end apply;
model PU
  Real z = apply(function scale(k = 3), time);
end PU;

// A partial application with every input bound is a function without
// inputs: it does not fit a function-valued input that takes one.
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
model PB
  Real z = apply(function scale(x = 1, k = 3), time);
end PB;

// Defaults that read the size and the sum of another input: at t = 1,
// y = 3 * 1000 + (1 + 2 + 3) = 3006.
function g
  input Real x[:];
  input Integer n = size(x, 1);
  input Real s = sum(x);
  output Real y;
algorithm
  y := n * 1000 + s;
end g;
model T
  Real xs[3] = {time, 2 * time, 3};
  Real y = g(xs);
end T;

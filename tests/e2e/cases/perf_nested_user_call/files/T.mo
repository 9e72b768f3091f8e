function g
  input Real x;
  output Real y;
algorithm
  y := x;
end g;

model T
  Real z;
  Real x = g(g(g(z)));
end T;

// The innermost call that fits no candidate is reported once.
function g
  input Real x;
  output Real y;
algorithm
  y := x;
end g;

model T
  Real x = g(g(g(true)));
end T;

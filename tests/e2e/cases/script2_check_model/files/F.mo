function g
  input Real x;
  output Real y;
algorithm
  y := x * x;
end g;

function f
  input Real x;
  output Real y;
algorithm
  y := 2*x + 1;
end f;

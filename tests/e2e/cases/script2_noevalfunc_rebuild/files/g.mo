function f
  input Real x;
  output Real y;
algorithm
  y := 3*x + 1;
end f;

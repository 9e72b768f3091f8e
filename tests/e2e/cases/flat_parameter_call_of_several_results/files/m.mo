function f
  input Real x;
  input Real k = 2;
  output Real y;
  output Real z;
algorithm
  y := x * k;
  z := -y;
end f;
model M
  parameter Real e = 1;
  Real a, b, g;
equation
  g = f(e, 3);
  (a, b) = f(e);
end M;

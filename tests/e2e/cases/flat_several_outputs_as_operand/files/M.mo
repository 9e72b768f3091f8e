function f
  input Real x;
  input Real k = 2;
  output Real y;
  output Real z;
algorithm
  y := x*k;
  z := y + 1;
end f;
model M
  Real a;
equation
  a = 1 + f(1);
end M;

function f
  input Real u;
  output Real a;
  output Real b;
algorithm
  a := u;
  b := 2 * u;
end f;
model Tp
  Real x(start = 1);
  Real a;
  Real b;
equation
  der(x) = -x;
  (a, b) = f(x);
end Tp;

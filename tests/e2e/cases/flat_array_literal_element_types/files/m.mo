model ArrayLiteralTypes
  function f
    input Real x;
    output Real y;
  algorithm
    y := {1, x} * {2, 3.5};
  end f;
  parameter Integer n = 2;
  parameter Real p = 2;
  Real a[2] = {n, p};
  Real b[2, 2] = {{1, 2}, {3.0, n}};
  Integer k[2] = {n, 3};
  Real c[3] = {p, 1, time};
  Real d = f(time);
  Real e[2] = {{1, 2}, {3, 4.5}} * {1, 2};
end ArrayLiteralTypes;

model P
  function f
    input Real t;
    output Real v[3];
  algorithm
    v := {t, 2*t, 3*t};
  end f;
  function g
    input Real x;
    input Real v[:];
    input Real w[size(v, 1)];
    output Real y;
  algorithm
    // The scalar product is a term of the sum.
    y := x + v * w;
  end g;
  parameter Integer m = 3;
  // x ^ -1 divides as Reals: 1/3, not 0.
  parameter Real c1 = m^(-1);
  parameter Integer n = integer(3*c1);
  Real x[n] = fill(time, n);
  constant Integer k = 3;
  constant Real c2 = k^(-1);
  parameter Real a = -2.0;
  parameter Real c = 1.5;
  // A power is distributed over a product only for an Integer exponent:
  // with 0.5 two negative factors would give NaN.
  parameter Real q = (-3.0*a*c)^0.5;
  parameter Real s = (-3.0*a*c)^2;
  Real y;
  Real z;
equation
  y = time + f(time) * f(2*time);
  z = g(time, {1,2,3}, {4,5,6});
end P;

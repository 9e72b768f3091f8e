model F
  function f3 "three outputs, the last an Integer"
    input Real x;
    output Real a;
    output Real b;
    output Integer n;
  algorithm
    a := x;
    b := 2*x;
    n := 3;
  end f3;
  function g "takes the first two outputs in its body"
    input Real x;
    output Real y;
  protected
    Real u, v;
  algorithm
    (u, v) := f3(x);
    y := u + v;
  end g;
  parameter Real p = 4;
  Real a, b, c, d, e, h1, h2, q1, q2, r;
algorithm
  (a, b) := f3(time);
  (c, d) := f3(1.0);
  (e, _) := f3(time);
  (h1, h2) := f3(p);
  r := g(time);
equation
  (q1, q2) = f3(time);
end F;

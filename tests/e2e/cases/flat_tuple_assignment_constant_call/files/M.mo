model M
  function f
    input Real x;
    output Real a;
    output Real b;
  algorithm
    a := x;
    b := 2*x;
  end f;
  function g "a constant call inside a function body stays a call"
    input Real x;
    output Real y;
  protected
    Real u, v;
  algorithm
    (u, v) := f(3);
    y := u + v + x;
  end g;
  parameter Real p = 4;
  Real a, b, c, d, e1, e2, h1, h2, q1, q2, r;
algorithm
  (a, b) := f(1);
  (e1, e2) := (5, 6.5);
  (h1, h2) := f(p);
  (q1, q2) := f(time);
  r := g(time);
equation
  (c, d) = f(2);
end M;

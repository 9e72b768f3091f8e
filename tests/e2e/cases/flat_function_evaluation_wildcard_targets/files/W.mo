// Wildcard targets of a function evaluated while the model is translated
// drop their outputs; the other targets take theirs by position.
model W
  function f3
    input Real x;
    output Real a;
    output Real b;
    output Integer n;
  algorithm
    a := x;
    b := 2*x;
    n := 3;
  end f3;
  function middle
    input Real x;
    output Real y;
  protected
    Real a;
    Integer n;
  algorithm
    (a, _, n) := f3(x);
    y := a + n;
  end middle;
  function leading "a wildcard first, then fewer targets than outputs"
    input Real x;
    output Real y;
  algorithm
    (_, y) := f3(x);
  end leading;
  function all "every output dropped, also by a lone wildcard"
    input Real x;
    output Real y = x;
  algorithm
    (_, _, _) := f3(x);
    _ := f3(x);
  end all;
  function caller "through another evaluated function"
    input Real x;
    output Real y;
  protected
    Real a, c;
  algorithm
    (a, _) := f3(middle(x));
    (_, c) := f3(leading(x));
    y := a + c;
  end caller;
  constant Real k1 = middle(1.0);
  constant Real k2 = leading(1.0);
  constant Real k3 = all(1.0);
  constant Real k4 = caller(1.0);
  parameter Real p = middle(2.0);
  Real a, c, d, e1;
  Integer n1;
  Real r = middle(time);
equation
  (e1, _, n1) = f3(leading(1.0));
algorithm
  (a, _, c) := f3(middle(1.0));
  d := caller(2.0);
end W;

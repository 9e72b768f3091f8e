// A function evaluated while the model is translated assigns fewer targets
// than its callee has outputs: they take the first outputs, so constants
// and parameters bound to it get their values.
model B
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
  function g
    input Real x;
    output Real y;
  protected
    Real a, b;
  algorithm
    (a, b) := f3(x);
    y := a + b;
  end g;
  function g1 "a loop of such assignments, each reading the last"
    input Real x;
    output Real y = x;
  protected
    Real z = 0;
  algorithm
    for i in 1:3 loop
      (z, y) := f3(y + z);
    end for;
  end g1;
  constant Real k = g(1.0);
  parameter Real p = g(2.0);
  constant Real q = g1(1.0);
  Real r = g(time);
end B;

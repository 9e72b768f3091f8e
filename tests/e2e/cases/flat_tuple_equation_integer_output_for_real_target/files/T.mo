// An Integer output equated to a Real target in a tuple equation is taken
// whether the call stays a call or is evaluated.
model T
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
  Real e1, e2, g1, g2, h1, h2;
  Integer n1;
equation
  (e1, _, e2) = f3(time);
  (g1, _, g2) = f3(1.0);
  (h1, h2, n1) = f3(time);
end T;

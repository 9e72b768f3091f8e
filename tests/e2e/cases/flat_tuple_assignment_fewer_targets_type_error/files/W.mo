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
  Real a;
  Boolean b;
algorithm
  (a, b) := f3(time);
end W;

model A
  Real x(start = 1, fixed = true);
equation
  der(x) = -x;
end A;

model B
  function f
    input Real u;
    output Real y;
  algorithm
    y := -u;
  end f;
  Real x(start = 1, fixed = true);
equation
  der(x) = f(x);
end B;

model RequiredInput
  function f
    input Real x;
    input Real z;
    output Real y;
  algorithm
    y := x;
  end f;
  Real y = f(1);
end RequiredInput;

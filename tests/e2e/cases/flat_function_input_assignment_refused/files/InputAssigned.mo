model InputAssigned
  function f
    input Real x;
    output Real y;
  algorithm
    x := 2.0 * x;
    y := x;
  end f;
  Real z = f(time);
end InputAssigned;

model WhenInFunction
  function f
    input Real x;
    output Real y;
  algorithm
    y := x;
    when x > 1 then
      y := 2;
    end when;
  end f;
  Real z = f(time);
end WhenInFunction;

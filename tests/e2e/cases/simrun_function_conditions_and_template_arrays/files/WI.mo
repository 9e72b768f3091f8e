model WI
  function half
    input Real u;
    output Real y;
  algorithm
    y := u/2;
  end half;
  Real x(start=0, fixed=true);
equation
  der(x) = 1;
  when x > 0.5 then
    reinit(x, half(x));
  end when;
end WI;

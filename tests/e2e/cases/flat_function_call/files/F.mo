model F
  function sq
    input Real u;
    output Real y;
  algorithm
    y := u * u;
  end sq;
  Real x;
equation
  x = sq(time);
end F;

model WR
  function sq
    input Real u;
    output Real y;
  algorithm
    y := u*u;
  end sq;
  Real x(start=0, fixed=true);
  discrete Real z(start=0, fixed=true);
  discrete Real te(start=-1, fixed=true);
equation
  der(x) = 1;
  when sq(x) > 0.25 then
    z = 2;
    te = time;
  end when;
end WR;

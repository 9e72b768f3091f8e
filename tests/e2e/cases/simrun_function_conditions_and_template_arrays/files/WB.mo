model WB
  function above
    input Real u;
    input Real lim;
    output Boolean b;
  algorithm
    b := u > lim;
  end above;
  Real x(start=0, fixed=true);
  discrete Real z(start=0, fixed=true);
  discrete Real te(start=-1, fixed=true);
equation
  der(x) = 1;
  when above(x, 0.5) then
    z = 2;
    te = time;
  end when;
end WB;

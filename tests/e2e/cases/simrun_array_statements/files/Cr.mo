model Cr
  function cr
    input Real x[:];
    output Real y[3];
  algorithm
    y := cross(x, {1, 0, 0});
  end cr;
  function cs
    input Real x[:];
    output Real s;
  algorithm
    s := sum(cross({1, 0, 0}, x));
  end cs;
  Real y[3];
  Real s;
equation
  y = cr({time, 1, 2});
  s = cs({time, 1, 2});
end Cr;

model M
  model Sub
    Real a[2];
  equation
    a = {1.5, 2.5};
  end Sub;
  Sub s;
  Real x(start = 1);
  Real y;
equation
  der(x) = s.a[2] - x;
  y = 3;
end M;

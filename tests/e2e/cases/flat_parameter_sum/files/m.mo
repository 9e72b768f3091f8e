model M
  parameter Real p = 1;
  Real x;
equation
  x = p + 1.0;
end M;

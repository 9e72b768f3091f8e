model M
  Real x;
equation
  x = 1.0;
end M;

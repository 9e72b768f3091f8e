model M
  Real x;
equation
  x = der(1, 2);
end M;

model M
  Real x[3];
equation
  x = fill(2.5, 3);
end M;

model M
  Real x;
equation
  x = 2 + 3 * 4;
end M;

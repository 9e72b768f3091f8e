model M
  Real x;
equation
  x = ;
end M;

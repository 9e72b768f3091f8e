model M
  Real x[1,1,2] = {{{1,2}}};
  Real A[1,1] = matrix(x);
end M;

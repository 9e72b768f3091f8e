model M
  Real M1[3,1] = matrix({1,2,3});
  Real A[2,2] = [1,2;3,4];
  Real M2[2,2] = matrix(A);
  Real M3[1,1] = matrix(time);
  Real v[2] = {time, 2*time};
  Real M4[2,1];
  Real y[2,2,1];
  Real M5[2,2] = matrix(y);
  Integer M6[2,1] = matrix({{{1}},{{2}}});
  constant Integer s = sum(matrix({1,2,3}));
equation
  M4 = matrix(v);
end M;

model M
  // The parameter's attributes are no reason to refuse the join.
  parameter Integer A[2,2] = [1,2;3,4];
  parameter Integer B[2,3] = [A, {5,6}];
  constant Integer C[2,2] = [{1,2}, {3,4}];
end M;

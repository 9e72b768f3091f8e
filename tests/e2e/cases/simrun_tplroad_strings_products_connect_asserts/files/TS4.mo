// The elements of a matrix product read by subscripts: C = 2 A*A with
// A = [1, 2; 3, 4] t, w = A*v and u = v*A with v = {1, 1}.
model TS4
  function twice
    input Real A[:, :];
    output Real B[size(A, 1), size(A, 2)];
  algorithm
    B := 2*A;
  end twice;
  Real A[2, 2] = [1, 2; 3, 4]*time;
  Real C[2, 2] = twice(A)*A;
  Real v[2] = {1, 1};
  Real w[2] = A*v;
  Real u[2] = v*A;
end TS4;

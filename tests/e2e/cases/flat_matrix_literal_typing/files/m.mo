model MatrixLiteralTyping
  function f
    input Real x;
    output Real y[2];
  algorithm
    y := [x, 1; 2, 3] * {1, 2};
  end f;
  parameter Integer n = 2;
  parameter Real p = 1.5;
  Real x[2] = {time, 2*time};
  Real A[2,2] = [n, p; 3, time];
  Real B[2,3] = [x, [1, 2; 3, n]];
  Real C[3,2] = [A; [4, n]];
  Integer I[2,2] = [1, n; n, 3];
  Real y[2] = f(time);
end MatrixLiteralTyping;

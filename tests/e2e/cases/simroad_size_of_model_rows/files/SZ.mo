package SZ
  // size of a row of a matrix of the model, at a loop's index or at a
  // position that changes at an event, and of a function's matrix input.
  model S1 Real x[2, 3] = {{1, 2, 3}, {4, 5, 6}}*time; Real y; algorithm y := 0; for i in 1:2 loop y := y + size(x[i], 1); end for; end S1;
  model S3 Real x[2, 3] = {{1, 2, 3}, {4, 5, 6}}*time; Integer k(start = 1); Real y; algorithm k := if time > 0.5 then 2 else 1; y := sum(x[k]) + size(x[k], 1); end S3;
  model S4 Real x[2, 3] = {{1, 2, 3}, {4, 5, 6}}*time; Real y; algorithm y := 0; for i in 1:2 loop y := y + size(x[i], 1)*x[i, 1]; end for; end S4;
  function f input Real a[:, :]; output Real s; algorithm s := 0; for i in 1:size(a, 1) loop s := s + size(a[i], 1); end for; end f;
  model S5 Real x[2, 3] = {{1, 2, 3}, {4, 5, 6}}*time; Real y = f(x); end S5;
end SZ;

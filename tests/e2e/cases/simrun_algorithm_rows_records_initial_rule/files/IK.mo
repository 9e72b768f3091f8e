model IK
  Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
  Boolean B[2, 2];
equation
  der(x) = 1;
  when B[1, 2] then n = pre(n) + 1; end when;
algorithm
  for i in 1:2 loop for j in 1:2 loop B[i, j] := if i == j then initial() else x > 0.5*(i + j - 2); end for; end for;
end IK;

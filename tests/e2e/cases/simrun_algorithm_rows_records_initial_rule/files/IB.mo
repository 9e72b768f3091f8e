model IB
  parameter Integer m = 3;
  Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Integer n1(start = 0, fixed = true);
  Boolean bs[m];
equation
  der(x) = 1;
  when bs[3] then n = pre(n) + 1; end when;
  when bs[1] then n1 = pre(n1) + 1; end when;
algorithm
  for i in 1:m loop bs[i] := if i == 2 then initial() else x > 0.2*i; end for;
end IB;

model Q4
  record R Real a; Real b; end R;
  R rs[2];
algorithm
  for i in 1:2 loop rs[i] := R(i*time, i); end for;
end Q4;

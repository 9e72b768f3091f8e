model UntakenBranch
  Real a[2] = {1, 2};
  Real b[2];
equation
  for i in 1:2 loop
    b[i] = if i == 1 then a[1] else a[i - 1] + b[i - 1];
  end for;
end UntakenBranch;

model BranchInLongRange
  // The pass for i = 500, far from both ends of the range, runs the
  // branch with the position i - 500.
  Real x[3] = {1, 2, 3};
  Real y;
algorithm
  for i in 1:1000 loop
    if i == 500 then
      y := x[i - 500];
    end if;
  end for;
end BranchInLongRange;

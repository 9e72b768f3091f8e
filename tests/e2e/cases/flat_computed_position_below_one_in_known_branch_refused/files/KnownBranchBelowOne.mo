model KnownBranchBelowOne
  // Every pass of the loop runs; in the pass for i = 2 the if's condition
  // is true, so its branch runs with the position i - 2.
  Real x[3] = {1, 2, 3};
  Real y;
algorithm
  for i in 1:3 loop
    if i == 2 then
      y := x[i - 2];
    else
      y := x[i];
    end if;
  end for;
end KnownBranchBelowOne;

model ComputedBelowOne
  // The branch with the position i - 1 is the one taken for i = 1.
  Real x[3] = {1, 2, 3};
  Real y[3];
equation
  for i in 1:3 loop
    y[i] = if i == 1 then x[i - 1] else x[i];
  end for;
end ComputedBelowOne;

model UndecidedBranch
  // Conditions known only later: the branch naming x[0] may never be taken.
  parameter Integer k = 1;
  Real x[3] = {1, 2, 3};
  Real y[3];
  Real z[3];
  Real w[3];
equation
  for i in 1:3 loop
    y[i] = if k > 1 then x[i - 1] else 0;
    z[i] = if time > 1 then x[i - 1] else 0;
    if time > 2 then
      w[i] = x[i - 1];
    else
      w[i] = x[i];
    end if;
  end for;
end UndecidedBranch;

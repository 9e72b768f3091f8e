model R
  Real x[3];
equation
  // The additions of a zero step never reach 3.
  for i in 1:0:3 loop
    x[i] = i;
  end for;
end R;

model R
  parameter Integer k = 0;
  Real y;
algorithm
  y := 0;
  // A parameter step of zero is as much an error as a literal one.
  for i in 1:k:3 loop
    y := y + i;
  end for;
end R;

model Q
  Real x[3];
  Boolean q;
algorithm
  for i in {} loop
    x[i] := 0;
    q := i;
  end for;
end Q;

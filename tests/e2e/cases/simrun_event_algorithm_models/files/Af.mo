model Af
  Real x = 1 + time;
algorithm
  for k in 1:2 loop
    assert(x < 1.5, "x too large in for");
  end for;
end Af;

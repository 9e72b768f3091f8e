model Z
  // A zero step at its stop gives the one value, past it none.
  constant Integer a[:] = 2:0:2;
  constant Integer b[:] = 3:0:2;
  Real x[1] = 1.0:0.0:1.0;
end Z;

model W1
  model B
    parameter Integer m = 4;
    parameter Integer k = 1;
    Real x[k];
  equation
    x = fill(1, k);
  end B;
  parameter Integer m(start = 2);
  B b(k = m);
end W1;

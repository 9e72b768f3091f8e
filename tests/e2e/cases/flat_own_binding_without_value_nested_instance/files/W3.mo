model W3
  model B
    parameter Integer k(start = 1);
    parameter Integer j = 2 * k;
    Real x[j];
  end B;
  model C
    B b;
  end C;
  C c;
end W3;

model N
  model B
    parameter Integer m = 4;
    parameter Integer k = 1;
    Real x[k];
  end B;
  model C
    parameter Integer m(start = 2);
    B b(k = m);
  end C;
  C c;
end N;

package P
  model A
    Real x = 1;
  end A;
  model N2
    P.A m;
  end N2;
  model N3
  end N3;
end P;


model A
  model S
    Real x = 1;
  end S;
  S s;
end A;
model M
  model S2
    Real x = 2;
    Real y = 3;
  end S2;
  A a(redeclare model S = S2);
end M;

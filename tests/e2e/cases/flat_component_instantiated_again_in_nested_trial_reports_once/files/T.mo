package P
  model A
    parameter Real k = 1;
    Real x = k;
  end A;
  model B
    extends A(k = unknownName);
  end B;
  model S
    parameter Real f;
    Real y = f * time;
  end S;
  model C
    S s;
    B b;
    A a(k = unknownName2);
  end C;
end P;
model W
  model D
    extends P.C;
  end D;
  D d;
end W;

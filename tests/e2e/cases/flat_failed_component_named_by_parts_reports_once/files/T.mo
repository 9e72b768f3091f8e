package P
  model M
    parameter Boolean b;
    parameter Integer p = 2;
    Real x(start = 1);
    Real w if b;
  equation
    der(x) = -x;
  end M;
  model Other
    parameter Integer p = 1;
    Real z;
  equation
    z = p;
  end Other;
  model C
    M m(x(start = 1 / m.p));
    Other o(p = m.p);
  end C;
end P;
model T
  extends P.C;
end T;

package P
  record R
    Real a;
    Real b;
  end R;
  constant R r(a = 1, b = 2);
  package Q
    constant R s(a = 3, b = 4);
  end Q;
end P;
model M
  parameter Real x = P.r.a;
  parameter Real y = P.Q.s.a;
  Real w = P.r.b * time;
end M;

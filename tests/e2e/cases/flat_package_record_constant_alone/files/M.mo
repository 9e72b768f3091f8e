package P
  record R
    Real a;
    Real b;
  end R;
  constant R r(a = 1, b = 2);
  constant Real broken = noSuchName;
end P;
model M
  parameter Real x = P.r.a;
  Real w = P.r.b * time;
end M;

package P
  type Len = Real(unit = "m");
  record R
    Real a = 1;
    Real b = 2;
  end R;
  constant Real a = 1;
  constant Real b = a + 1;
  constant Real c = P.b * 10;
  constant Len d = 4;
  constant R r(b = 5);
  constant Real bad = undefinedName;
  constant Integer n = 3;
  constant Real w = n + c;
end P;
model T
  Real x1 = P.a;
  Real x2 = P.c;
  Real x3 = P.b;
  Real x4 = P.d;
  Real x5 = P.r.b;
  Real x6 = P.a;
  Real x7 = P.w;
  parameter Integer m = P.n;
end T;

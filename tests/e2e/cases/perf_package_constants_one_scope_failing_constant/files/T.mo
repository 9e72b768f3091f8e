package P
  constant Real a = 1;
  constant Real bad = undefinedName;
  constant Real c = a * 3;
end P;
model T
  Real x1 = P.a;
  Real x2 = P.bad;
  Real x3 = P.c;
end T;

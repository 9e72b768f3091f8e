record Rec
  Real u = 0;
  Real v = 2;
end Rec;
package Base
  constant Rec r = Rec(u = 1);
  constant Real w = r.u + r.v;
end Base;
package P
  extends Base(r(v = 5));
end P;
package Fields
  constant Rec r(u = 1);
end Fields;
package Whole
  extends Fields(r = Rec(v = 7));
end Whole;
model MB
  parameter Rec r = Rec(u = 1);
  parameter Rec q(u = 1);
end MB;
model M
  extends MB(r(v = 5));
end M;
model T
  Real a = P.r.u;
  Real b = P.r.v;
  Real c = P.w;
  Real d = Whole.r.u;
  Real e = Whole.r.v;
  M m;
  MB n(q = Rec(v = 3), r(u = 4));
end T;

package Base
  constant Real a = b;
  constant Real b = 1;
end Base;
package P
  extends Base(b = 2);
end P;
package Mid
  extends Base;
end Mid;
package Outer
  extends Mid(b = 3);
end Outer;
record FC
  Real mm;
  Real tc = 1;
end FC;
package RecBase
  constant Real mm = fc.mm;
  constant FC fc = FC(mm = 1);
end RecBase;
package RecP
  extends RecBase(fc = FC(mm = 4));
end RecP;
package ArrBase
  constant Real s = v[1] + v[2];
  constant Real v[2] = {1, 1};
end ArrBase;
package ArrP
  extends ArrBase(v = {2, 3});
end ArrP;
package DimBase
  constant Real w[n] = fill(1, n);
  constant Integer n = 1;
end DimBase;
package DimP
  extends DimBase(n = 3);
end DimP;
model ModelBase
  constant Real a = b;
  constant Real b = 1;
  parameter Real pa = pb;
  parameter Real pb = 1;
end ModelBase;
model M
  extends ModelBase(b = 6, pb = 7);
end M;
model Q
  extends P;
end Q;
model T
  Real x = P.a;
  Real y = Outer.a;
  Real z = RecP.mm;
  Real s = ArrP.s;
  Real w[3] = DimP.w;
  Q q;
  M m;
  ModelBase mb(b = 8);
end T;

package A
  constant Real k = 2;
  model B
    parameter Real l = k;
    Real x;
  equation
    x = k * time;
  end B;
end A;
package C
  constant Real k = 3;
  model M
    extends A.B;
    Real y = k;
    Real z;
  equation
    z = k * x;
  end M;
end C;
package D
  constant Real k = 5;
  model E
    extends A.B;
  end E;
  model F
    extends C.M;
    Real w = k;
  end F;
end D;
package Z
  constant Real k = 100;
  model B
    parameter Real l = 1;
  end B;
end Z;
package G
  constant Real k = 4;
  model H
    extends Z.B(l = k * 3);
  end H;
end G;
model T
  constant Real k = 7;
  D.E e;
  D.F f;
  G.H h;
  D.E e2(l = k);
end T;

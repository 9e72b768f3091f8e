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
  end M;
end C;
package D
  constant Real k = 5;
  model F
    extends C.M;
    Real w = k;
  end F;
end D;
model U
  extends D.F;
end U;

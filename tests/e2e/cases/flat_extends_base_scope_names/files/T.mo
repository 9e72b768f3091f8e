package A
  constant Real k = 2;
  package K
    constant Real g = 7;
  end K;
  function f
    input Real x;
    output Real y;
  algorithm
    y := 10 * x;
  end f;
  type Len = Real(unit = "m");
  model C
    Real x;
  end C;
  model B
    extends C;
    Len l = k;
    Real m = f(k);
    Real n = K.g;
  equation
    x = k * time;
  end B;
  model G
    extends B(l = k * 3);
    Real z;
  algorithm
    z := k + K.g;
  end G;
end A;
package D
  constant Real k = 5;
  package K
    constant Real g = -1;
  end K;
  function f
    input Real x;
    output Real y;
  algorithm
    y := -x;
  end f;
  type Len = Real(unit = "s");
  model C
    Real y;
  end C;
  model E
    extends A.G;
    Real w = k;
  end E;
end D;
model T
  D.E e;
end T;

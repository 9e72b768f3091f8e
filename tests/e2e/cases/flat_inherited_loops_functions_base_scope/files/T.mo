package A
  constant Integer n = 2;
  constant Real k = 2;
  function f
    input Real u;
    output Real y;
  algorithm
    y := k * u;
  end f;
  model B
    Real x[n];
  equation
    for i in 1:n loop
      x[i] = k * i;
    end for;
  end B;
end A;
package D
  constant Integer n = 3;
  constant Real k = 5;
  function g
    extends A.f;
  end g;
  model E
    extends A.B;
    Real z;
  equation
    z = g(time);
  end E;
end D;
model T
  D.E e;
end T;

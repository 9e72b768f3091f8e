package P
  function f
    input Real x;
    output Real y;
  external "C";
  end f;
  record R
    Real a;
    Real b;
  end R;
  constant Real c = f(1.0);
  constant Real v[3] = {f(1.0), 2, 3};
  constant R r = R(f(2.0), 3);
  function g
    input Real x;
    output Real y;
  algorithm
    y := x + c;
  end g;
  model M
    Real t = c;
    Real u = P.c;
    Real w[3];
    Real z = r.a;
    Real q = g(time);
    Integer i = 2;
    Real s = v[i];
  equation
    for j in 1:3 loop
      w[j] = v[j] + c;
    end for;
  end M;
end P;
package Q
  import P.c;
  model N
    Real a = c;
  end N;
end Q;
model T
  P.M m;
  Real c = 3;
  Q.N n;
end T;

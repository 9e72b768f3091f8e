package P
  record R
    Real a;
    Real b;
  end R;
  constant R A(a = 1);
  constant R B(a = 2);
  constant R[2] rs = {A, B};
  constant R[2] none;
  function f
    input Real x;
    output Real y;
  algorithm
    y := sum(rs[:].a);
    for i in 1:2 loop
      y := y + rs[i].a * x;
    end for;
  end f;
  function g
    input Real x;
    output Real y;
  algorithm
    y := 0;
    for i in 1:2 loop
      y := y + none[i].a * x;
    end for;
  end g;
end P;
model T
  Real y = P.f(time);
  Real w = P.g(time);
  Real z = noSuchFunction(y);
end T;

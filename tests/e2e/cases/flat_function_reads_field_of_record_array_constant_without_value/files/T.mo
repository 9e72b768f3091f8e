package P
  record R
    Real a;
    Real b;
  end R;
  constant R A(a = 1);
  constant R B(a = 2);
  constant R[2] rs = {A, B};
  function f
    input Real x;
    output Real y;
  algorithm
    y := rs[2].a + sum(rs[:].a);
    for i in 1:2 loop
      y := y + rs[i].a * x;
    end for;
  end f;
end P;
model T
  Real y = P.f(time);
end T;

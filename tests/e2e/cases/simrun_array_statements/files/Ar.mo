model Ar
  function f2
    input Real u;
    output Real a;
    output Real b;
  algorithm
    a := u + 1;
    b := 2*u;
  end f2;
  Real x[2];
  Integer ix[3];
  Real a;
  Real b;
  Real A[2, 2] = {{1, 2}, {1, 2}}*time;
  Real B[2, 2];
  Real S[2, 2];
  constant Real c[2, 2] = transpose({{1.1, 2.2}, {3.3, 4.4}});
  Real yc;
  model C
    Real a[3];
  end C;
  C cs[2];
  Real yd;
equation
  for i in 1:2 loop
    cs[i].a = {1, 2, 3}*i*time;
  end for;
  yd = cs[2].a[3];
  B = A^2;
  S = symmetric({{1, 2}, {3, 4}}*time);
  yc = c[1, 2]*time;
algorithm
  x := {time, 2*time};
  for i in 1:3 loop
    ix[i] := 2*i;
  end for;
  (a, b) := f2(2.0);
end Ar;

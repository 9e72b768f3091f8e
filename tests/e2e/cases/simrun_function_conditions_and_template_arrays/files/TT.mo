model TT
  function two
    input Real u;
    output Real a[2];
    output Real b;
  algorithm
    a := {u, 2*u};
    b := 3*u;
  end two;
  Real x(start=0, fixed=true);
  Real s[2];
  Real q;
  Real z(start=0, fixed=true);
algorithm
  (s, q) := two(x);
equation
  der(x) = 1;
  der(z) = s[2] + q;
end TT;

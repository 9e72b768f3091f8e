model Pw
  function f
    input Integer n;
    output Real r;
  algorithm
    r := 2^n;
  end f;
  parameter Integer digits = 3;
  parameter Real eps = 10^(-digits);
  Real y;
  Integer k;
  Real r2;
  Real r3;
  Integer p;
equation
  y = eps*time;
  k = if time > 0.5 then -2 else -1;
  r2 = 2^k;
  r3 = f(k - 2);
  p = 2^(k + 5);
end Pw;

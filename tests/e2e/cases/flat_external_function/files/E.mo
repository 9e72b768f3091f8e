package P
  function asin
    input Real u;
    output Real y;
    external "C" y = asin(u);
  end asin;
  function twice
    input Real u;
    output Real y;
    external "C" twice(u, y);
  end twice;
  constant Real pi = 2*asin(1.0);
end P;
model E
  parameter Real a = P.pi;
  Real z = P.asin(time);
  Real w = P.twice(z);
end E;

model F
  function dbl
    input Real v[:];
    output Real r[size(v,1)];
  algorithm
    r := 2*v;
  end dbl;
  constant Real a[3] = dbl({1,2,3});
end F;

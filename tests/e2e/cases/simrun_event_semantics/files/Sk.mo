model Sk
  Real v[3] = {10, 20, 30};
  Integer k;
  Real y;
equation
  k = if time > 0.5 then 2 else 1;
  y = v[k];
end Sk;

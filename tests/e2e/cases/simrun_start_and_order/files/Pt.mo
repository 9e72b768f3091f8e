model Pt
  parameter Real tab[4] = {1, 2, 3, 4};
  Integer k;
  Real y;
equation
  k = if time > 0.5 then 3 else 1;
  y = tab[min(k, 4)];
end Pt;

model AK
  model C
    Real x;
  end C;
  C a[3];
  Integer k(start = 1, fixed = true);
  Real y;
equation
  a[1].x = time;
  a[2].x = 2*time;
  a[3].x = 3*time;
  when sample(0.25, 0.25) then
    k = if pre(k) < 3 then pre(k) + 1 else 1;
  end when;
  y = a[k].x;
end AK;

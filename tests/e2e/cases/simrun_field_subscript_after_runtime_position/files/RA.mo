package RA
  record I Real v[3]; end I;
  record I5 Real v[5]; end I5;
  record C Real c; end C;
  record G C b[3]; end G;
  model A
    I ia[2]; Integer k(start = 1, fixed = true); Real z = ia[k].v[3];
  equation
    ia[1].v = {time, 2*time, 3*time}; ia[2].v = {10, 20, 30};
    when sample(0.25, 0.25) then k = if pre(k) == 1 then 2 else 1; end when;
  end A;
  model Aalg
    I ia[2]; Integer k(start = 1, fixed = true); Real z;
  equation
    ia[1].v = {time, 2*time, 3*time}; ia[2].v = {10, 20, 30};
    when sample(0.25, 0.25) then k = if pre(k) == 1 then 2 else 1; end when;
  algorithm
    z := ia[k].v[3];
  end Aalg;
  model A5
    I5 ia[4]; Integer k(start = 1, fixed = true); Real z = ia[k].v[5];
  equation
    for j in 1:4 loop ia[j].v = {j, 2*j, 3*j, 4*j, 5*j + time}; end for;
    when sample(0.25, 0.25) then k = if pre(k) < 4 then pre(k) + 1 else 1; end when;
  end A5;
  model AG
    G g[2]; Integer k(start = 1, fixed = true); Real z = g[k].b[3].c;
  equation
    g[1].b.c = {1, 2, 3 + time}; g[2].b.c = {10, 20, 30};
    when sample(0.25, 0.25) then k = if pre(k) == 1 then 2 else 1; end when;
  end AG;
  // Past the field's own size.
  model A4 extends A(z = ia[k].v[4]); end A4;
  model AG4
    G g[2]; Integer k(start = 1, fixed = true); Real z = g[k].b[4].c;
  equation
    g[1].b.c = {1, 2, 3}; g[2].b.c = {10, 20, 30};
    when sample(0.25, 0.25) then k = if pre(k) == 1 then 2 else 1; end when;
  end AG4;
end RA;

package RP
  // An element of an array of components chosen at run time: z = a[k].x[j]
  // with k = 2, 3, 1 and j = 2, 1, 2 after the samples at 0.25, 0.5, 0.75.
  model AKz
    model C
      Real x[2];
    end C;
    C a[3];
    Integer k(start = 1, fixed = true);
    Integer j(start = 1, fixed = true);
    Real z;
  equation
    for i in 1:3 loop
      a[i].x = {i*time, -i*time};
    end for;
    when sample(0.25, 0.25) then
      k = if pre(k) < 3 then pre(k) + 1 else 1;
      j = 3 - pre(j);
    end when;
    z = a[k].x[j];
  end AKz;
  // Recurrences over the element before and the element after.
  model RF
    Real r[3];
  algorithm
    for i in 1:3 loop
      r[i] := (if i > 1 then r[i - 1] else 0) + time;
    end for;
  end RF;
  model RB
    Real r[3];
  algorithm
    for i in 3:-1:1 loop
      r[i] := i*time + (if i < 3 then r[i + 1] else 0);
    end for;
  end RB;
  // Loops over a Real range and over an array literal assigning elements,
  // an Integer and a Boolean array among them.
  model FR
    Real x[4];
    Real y[3];
    Integer n[2];
    Boolean b[2];
  algorithm
    for r in 0.5:1.0:3.5 loop
      x[integer(r + 0.5)] := 2*r;
    end for;
    for e in {2, 5, 9} loop
      y[integer(ceil(e/3.0))] := e;
    end for;
    for r in 0.5:1.0:1.5 loop
      n[integer(r + 0.5)] := integer(10*r);
      b[integer(r + 0.5)] := time > r/2;
    end for;
  end FR;
end RP;

// Components of arrays of components at positions known only at run time:
// an element of a component's vector, a position in the second dimension,
// read and written in algorithm for loops and at a discrete Integer; one
// past the end stops the run; a reinit of one is refused.
package CP
  model C
    Real x;
    Real v[2];
  end C;
  model R "reads in equations"
    C a[3];
    C b[2, 3];
    Integer k(start = 1, fixed = true);
    Real y;
    Real w;
  equation
    for i in 1:3 loop
      a[i].x = i*time;
      a[i].v = {i, 10*i}*time;
    end for;
    for i in 1:2, j in 1:3 loop
      b[i, j].x = (10*i + j)*time;
      b[i, j].v = {i, j}*time;
    end for;
    when sample(0.25, 0.25) then
      k = if pre(k) < 3 then pre(k) + 1 else 1;
    end when;
    y = a[k].v[2];
    w = b[2, k].x;
  end R;
  model L "algorithm loops: reads, and writes in a loop and at k"
    C a[3];
    C c[3];
    Integer k(start = 1, fixed = true);
    Real s;
  equation
    for i in 1:3 loop
      a[i].x = i*time;
      a[i].v = {i, 10*i}*time;
      c[i].v = {0, 0};
    end for;
    when sample(0.25, 0.25) then
      k = pre(k) + 1;
    end when;
  algorithm
    s := 0;
    for i in 1:3 loop
      s := s + a[i].x;
      c[i].x := i*time;
    end for;
    c[min(k, 3)].x := -1;
  end L;
  model O "k passes 3 at 0.75"
    C a[3];
    Integer k(start = 1, fixed = true);
    Real y;
  equation
    for i in 1:3 loop
      a[i].x = i*time;
      a[i].v = {i, 10*i}*time;
    end for;
    when sample(0.25, 0.25) then
      k = pre(k) + 1;
    end when;
    y = a[k].x;
  end O;
  model D
    Real s(start = 1, fixed = true);
  equation
    der(s) = -s;
  end D;
  model RI
    D a[2];
    Integer k(start = 1, fixed = true);
  equation
    when sample(0.25, 0.25) then
      k = if pre(k) < 2 then pre(k) + 1 else 1;
    end when;
    when time > 0.5 then
      reinit(a[k].s, 5);
    end when;
  end RI;
end CP;

package RB
  record B
    Real c;
  end B;
  model D
    B b[2];
  end D;
  // A field of a record array field of the component at the position k
  // (1, 2, 3, 1 from 0, 0.25, 0.5, 0.75) read at a loop's and at a
  // reduction's index: s = s2 = k*t + 20*k.
  model AB
    D a[3];
    Integer k(start = 1, fixed = true);
    Real s;
    Real s2;
  equation
    for i in 1:3 loop
      a[i].b[1].c = i*time;
      a[i].b[2].c = 10*i;
    end for;
    when sample(0.25, 0.25) then
      k = if pre(k) == 3 then 1 else pre(k) + 1;
    end when;
    s2 = sum(a[k].b[j].c*j for j in 1:2);
  algorithm
    s := 0;
    for j in 1:2 loop
      s := s + a[k].b[j].c*j;
    end for;
  end AB;
end RB;

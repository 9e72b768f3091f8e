package RT
  // An element assigned at the position k (1, 2, 3, 1 from 0, 0.25, 0.5,
  // 0.75) may be any element: the algorithm assigns the whole array.
  model W
    Integer k(start = 1, fixed = true);
    Real w[3];
  equation
    when sample(0.25, 0.25) then
      k = if pre(k) == 3 then 1 else pre(k) + 1;
    end when;
  algorithm
    w := zeros(3);
    w[k] := time;
  end W;
  // The same in a loop over a second subscript, through a counter of a
  // while loop declared in the model, and beside a loop over a constant
  // range that assigns two elements of an array whose third an equation
  // gives.
  model WM
    Integer k(start = 1, fixed = true);
    Real mm[3, 2];
    Integer i;
    Real v[3];
    Real f[3];
  equation
    when sample(0.25, 0.25) then
      k = if pre(k) == 3 then 1 else pre(k) + 1;
    end when;
    f[3] = 5;
  algorithm
    mm := zeros(3, 2);
    for e in 1:2 loop
      mm[k, e] := e*time;
    end for;
  algorithm
    i := 1;
    while i <= 3 loop
      v[i] := i*time;
      i := i + 1;
    end while;
  algorithm
    for j in 1:2 loop
      f[j] := j*time;
    end for;
  end WM;
  model C
    Real x[2];
  end C;
  // A field of the component at the position k read at a loop's and at a
  // reduction's index: s = s2 = k*t + 20*k.
  model A3
    C a[3];
    Integer k(start = 1, fixed = true);
    Real s;
    Real s2;
  equation
    for i in 1:3 loop
      a[i].x = {i*time, 10*i};
    end for;
    when sample(0.25, 0.25) then
      k = if pre(k) == 3 then 1 else pre(k) + 1;
    end when;
    s2 = sum(a[k].x[j]*j for j in 1:2);
  algorithm
    s := 0;
    for j in 1:2 loop
      s := s + a[k].x[j]*j;
    end for;
  end A3;
  model C3
    Real x[3];
  end C3;
  // More elements in the field than components (k = 1, 2, 1, 2):
  // s = k*t + 20*k + 300*k.
  model A2
    C3 a[2];
    Integer k(start = 1, fixed = true);
    Real s;
  equation
    for i in 1:2 loop
      a[i].x = {i*time, 10*i, 100*i};
    end for;
    when sample(0.25, 0.25) then
      k = if pre(k) == 2 then 1 else pre(k) + 1;
    end when;
  algorithm
    s := 0;
    for j in 1:3 loop
      s := s + a[k].x[j]*j;
    end for;
  end A2;
  // Short connector definitions of array type: s = t - (-t), and a flow
  // q = -2t.
  connector CO = output Real[2];
  connector CI = input Real[2];
  connector FL = flow Real[2];
  model Pin
    FL i;
  end Pin;
  block Src
    CO y;
  equation
    y = {time, -time};
  end Src;
  block Snk
    CI u;
    Real s;
  equation
    s = u[1] - u[2];
  end Snk;
  model Top
    Src a;
    Snk b;
    Pin p1;
    Pin p2;
    Real q;
  equation
    connect(a.y, b.u);
    connect(p1.i, p2.i);
    p1.i = {time, 2*time};
    q = p2.i[2];
  end Top;
end RT;

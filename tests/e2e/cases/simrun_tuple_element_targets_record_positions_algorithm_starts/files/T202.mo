package T202
  // Two outputs, the first into an element at a position known only at
  // run time: tu(j) = (10 j, j + 1).
  function tu
    input Integer j;
    output Real a;
    output Integer k;
  algorithm
    a := 10*j;
    k := j + 1;
  end tu;
  // fa(n) = 10 n + 100 (n + 1); ft(n) = 10 (1 + ... + n) + 100 (n + 1).
  function fa
    input Integer n;
    output Real s;
  protected
    Real a[3];
    Integer k;
  algorithm
    a := zeros(3);
    k := 0;
    (a[n], k) := tu(n);
    s := a[1] + a[2] + a[3] + 100*k;
  end fa;
  function ft
    input Integer n;
    output Real s;
  protected
    Real a[3];
    Integer k;
  algorithm
    a := zeros(3);
    k := 0;
    for j in 1:n loop
      (a[j], k) := tu(j);
    end for;
    s := a[1] + a[2] + a[3] + 100*k;
  end ft;
  // n = 1, 2 from 0, 0.5: y = 210, 320 and y2 = 210, 330.
  model MAT
    Integer n = 1 + integer(2*time);
    Real y = fa(n);
    Real y2 = ft(n);
  end MAT;
  // a = {10, 0}, k = 2 before 0.5; a = {0, 20}, k = 3 after.
  model MTb
    Integer n = 1 + integer(2*time);
    Real a[2];
    Integer k;
  algorithm
    a := zeros(2);
    (a[n], k) := tu(n);
  end MTb;

  record I
    Real v[3];
  end I;
  record J
    I i;
    Real c;
  end J;
  function sumI
    input I i;
    output Real y;
  algorithm
    y := sum(i.v);
  end sumI;
  function sumJ
    input J j;
    output Real y;
  algorithm
    y := sumI(j.i) + 1000*j.c;
  end sumJ;
  // k = 1, 2, 3, 1 from 0, 0.25, 0.5, 0.75: z = z2 = 6t, 60, 600, 6t; the
  // nested record ja[kj] (kj = 1, 2, 1, 2): w = 6t, 60, ... and
  // u = w + 1000 kj.
  model B
    I ia[3];
    Integer k(start = 1, fixed = true);
    Real z = sumI(ia[k]);
    Real z2;
    J ja[2];
    Integer kj(start = 1, fixed = true);
    Real w = sumI(ja[kj].i);
    Real u = sumJ(ja[kj]);
  equation
    ia[1].v = {time, 2*time, 3*time};
    ia[2].v = {10, 20, 30};
    ia[3].v = {100, 200, 300};
    ja[1].i.v = {time, 2*time, 3*time};
    ja[1].c = 1;
    ja[2].i.v = {10, 20, 30};
    ja[2].c = 2;
    when sample(0.25, 0.25) then
      k = if pre(k) < 3 then pre(k) + 1 else 1;
      kj = if pre(kj) < 2 then pre(kj) + 1 else 1;
    end when;
  algorithm
    z2 := sumI(ia[k]);
  end B;

  record K
    Real a[2, 2];
    Real b;
  end K;
  record L
    K p;
    K q;
  end L;
  // f2(x) = 2x + 10 (-2) + 100 (4x): f2(0.5) = 181, f2(1) = 382.
  function f2
    input Real x;
    output Real y;
  protected
    L l;
  algorithm
    l.p.a := [x, 2*x; 3*x, 4*x];
    l.p.b := 0;
    l.q := l.p;
    l.q.a[2, :] := {-1, -2};
    y := l.q.a[1, 2] + 10*l.q.a[2, 2] + 100*l.p.a[2, 2];
  end f2;
  // One level up: f1(0.5) = 1 - 20 - 100 = -119.
  function f1
    input Real x;
    output Real y;
  protected
    K k;
  algorithm
    k.a := [x, 2*x; 3*x, 4*x];
    k.b := 0;
    k.a[2, :] := {-1, -2};
    y := k.a[1, 2] + 10*k.a[2, 2] + 100*k.a[2, 1];
  end f1;
  model M6
    Real y = f2(0.5);
    Real y2 = f2(0.5 + 0.5*time);
  end M6;

  // Each run of an algorithm starts the continuous variables it assigns
  // from their start values: w from {7, 7, 7} but for w[k]; y from 5; r
  // from 2 (r = 2 + t); q from the parameter p0 (4 before 0.5, 1 after).
  // A discrete array set in a when keeps its pre values: d[pre(k)] := t at
  // 0.25, 0.5 leaves d = {0.25, 0.5, 3} at 0.6.
  model N
    Real w[3](each start = 7);
    Integer k(start = 1, fixed = true);
    Real y(start = 5);
    Real r(start = 2);
    parameter Real p0 = 4;
    Real q(start = p0);
    Real d[3](each start = 3);
  equation
    when sample(0.25, 0.25) then
      k = if pre(k) < 3 then pre(k) + 1 else 1;
    end when;
  algorithm
    w[k] := time;
  algorithm
    if time > 0.3 and time < 0.6 then
      y := 1;
    end if;
  algorithm
    r := r + time;
  algorithm
    if time > 0.5 then
      q := 1;
    end if;
  algorithm
    when sample(0.25, 0.25) then
      d[pre(k)] := time;
    end when;
  end N;
end T202;

package RA
  record Inner Real v[3]; Integer n[2]; end Inner;
  record Outer Inner i; Real w; String s[2]; end Outer;
  function mkI input Real a; output Inner r; algorithm r := Inner(v = {a, 2*a, 3*a}, n = {1, 2}); end mkI;
  function two input Real a; output Real y; protected Inner r1; Inner r2;
  algorithm r1 := mkI(a); r2 := mkI(10*a); y := r1.v[1] + r1.v[3] + r2.v[2]; end two;
  function keep input Integer n; output Real s; protected Inner r0; Inner r;
  algorithm r0 := mkI(1); for k in 1:n loop r := mkI(100*k); end for;
    s := r0.v[1] + r0.v[2] + r0.v[3] + r.v[1]; end keep;
  function direct input Real a; output Inner r; algorithm r := Inner(v = {a, a + 1, a + 2}, n = {3, 4}); end direct;
  function pair input Real a; output Real y; protected Inner p; Inner q;
  algorithm p := direct(a); q := direct(a + 10); y := p.v[3]*1000 + q.v[1]; end pair;
  function mkO input Real a; output Outer o; algorithm o := Outer(i = mkI(a), w = a, s = {"x", "y"}); end mkO;
  function setI input Real a; output Outer o; algorithm o.w := 1; o.s := {"p", "q"}; o.i := mkI(a); end setI;
  function both input Real a; output Inner r1; output Inner r2; algorithm r1 := mkI(a); r2 := mkI(2*a); end both;
  function nested input Real a; output Real y; protected Outer p = mkO(a); Outer q; Outer u;
  algorithm q := mkO(10*a); u := setI(100*a); y := p.i.v[3] + q.i.v[1] + p.w + u.i.v[2] + p.i.n[2]; end nested;
  function loops input Integer n; output Real s; protected Inner t1; Inner t2; Inner z; Outer o;
  algorithm
    for k in 1:n loop (t1, t2) := both(k); o := mkO(k); end for;
    z := mkI(-1); s := t1.v[1] + t2.v[3] + z.v[1] + 100*(o.i.v[2] + o.w);
  end loops;
  function strs input Real a; output String s; protected Outer o; Outer z;
  algorithm o := setI(a); z := mkO(a); s := o.s[1] + o.s[2] + z.s[2]; end strs;
  model MA Real y = two(time + 1); Real k = keep(5); Real w = pair(time); end MA;
  model MB Real y = nested(time); Real l = loops(integer(3 + time)); end MB;
end RA;

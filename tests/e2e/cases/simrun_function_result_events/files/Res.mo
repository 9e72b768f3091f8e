// Boolean, Integer and enumeration results of functions on varying values
// raise their events where they change.
model Res
  type E = enumeration(a, b, c);
  function band
    input Real u;
    output Boolean hi;
    output Boolean lo;
  algorithm
    hi := u > 0.7;
    lo := u < 0.2;
  end band;
  function sat2
    input Real u;
    output Real y;
    output Boolean s;
  algorithm
    y := if u > 1 then 1 else u;
    s := u > 1;
  end sat2;
  function level
    input Real u;
    output Integer n;
  algorithm
    n := integer(4*u);
  end level;
  function lvl
    input Real u;
    output E e;
  algorithm
    e := if u > 0.6 then E.c elseif u > 0.3 then E.b else E.a;
  end lvl;
  Real x(start = 0, fixed = true);
  Boolean h, l, s;
  Real y;
  Integer k;
  E c;
  Integer ic = Integer(c);
  discrete Real th(start = -1, fixed = true);
  discrete Real tl(start = -1, fixed = true);
  discrete Real ts(start = -1, fixed = true);
  discrete Real t2(start = -1, fixed = true);
  discrete Real t3(start = -1, fixed = true);
  discrete Real tc(start = -1, fixed = true);
  Integer cnt(start = 0, fixed = true);
equation
  der(x) = 1;
  (h, l) = band(x);
  (y, s) = sat2(2*x);
  k = level(x);
  c = lvl(x);
  when h then th = time; end when;
  when not l then tl = time; end when;
  when s then ts = time; end when;
  when change(k) then cnt = pre(cnt) + 1; end when;
  when k >= 2 then t2 = time; end when;
  when level(x) >= 3 then t3 = time; end when;
  when c == E.c then tc = time; end when;
end Res;

// At their statements: an Integer function of a value the section assigns
// again (n steps at 1/8, 2/8, ...), and a Boolean one that sets lim.
model AtStmt
  function level
    input Real u;
    output Integer n;
  algorithm
    n := integer(4*u);
  end level;
  function above
    input Real u;
    input Real lim;
    output Boolean b;
  algorithm
    b := u > lim;
  end above;
  Real x(start = 0, fixed = true);
  Real u;
  Integer n;
  Boolean lim(start = false, fixed = true);
  Integer cnt(start = 0, fixed = true);
  discrete Real tl(start = -1, fixed = true);
algorithm
  u := 2*x;
  n := level(u);
  if above(u, 1) then
    u := 1;
    lim := true;
  end if;
equation
  der(x) = 1;
  when change(n) then cnt = pre(cnt) + 1; end when;
  when lim then tl = time; end when;
end AtStmt;

// Refused, naming what has no crossing.
model TupStmt
  function band
    input Real u;
    output Boolean hi;
    output Boolean lo;
  algorithm
    hi := u > 0.7;
    lo := u < 0.2;
  end band;
  Real x(start = 0, fixed = true);
  Real u;
  Boolean h, l;
algorithm
  u := 2*x;
  (h, l) := band(u);
  u := 0;
equation
  der(x) = 1;
end TupStmt;

// Arrays of them: an Integer, a Boolean and an enumeration array, arrays in
// a tuple beside a Real, an array of a function of a parameter (no
// crossing), one in an array expression with a whole Integer array, and a
// Boolean array assigned in an algorithm.
model ArrRes
  type E = enumeration(a, b, c);
  function lv
    input Real u;
    output Integer n[2];
  algorithm
    n[1] := integer(4*u);
    n[2] := integer(2*u);
  end lv;
  function bv
    input Real u;
    output Boolean b[2];
  algorithm
    b[1] := u > 0.3;
    b[2] := u > 0.6;
  end bv;
  function ev
    input Real u;
    output E e[2];
  algorithm
    e[1] := if u > 0.6 then E.c elseif u > 0.3 then E.b else E.a;
    e[2] := if u > 0.45 then E.b else E.a;
  end ev;
  function f
    input Real u;
    output Real y;
    output Integer n[2];
    output Boolean s[2];
  algorithm
    y := 2*u;
    n := {integer(5*u), integer(2*u)};
    s := {u > 0.35, u > 0.85};
  end f;
  function g
    input Integer m;
    output Integer n[2];
  algorithm
    n := {m, 2*m};
  end g;
  parameter Integer p = 3;
  Real x(start = 0, fixed = true);
  Integer k[2];
  Boolean b[2];
  E e[2];
  Integer i1 = Integer(e[1]);
  Real y;
  Integer n[2];
  Boolean s[2];
  Integer kp[2];
  Integer ks[2];
  Boolean bb[2];
  discrete Real t2(start = -1, fixed = true);
  discrete Real tb1(start = -1, fixed = true);
  discrete Real tb2(start = -1, fixed = true);
  discrete Real tc(start = -1, fixed = true);
  discrete Real te2(start = -1, fixed = true);
  discrete Real tn(start = -1, fixed = true);
  discrete Real ts(start = -1, fixed = true);
  discrete Real tbb(start = -1, fixed = true);
  Integer c1(start = 0, fixed = true);
  Integer c2(start = 0, fixed = true);
  Integer cn(start = 0, fixed = true);
algorithm
  bb := bv(2*x);
equation
  der(x) = 1;
  k = lv(x);
  b = bv(x);
  e = ev(x);
  (y, n, s) = f(x);
  kp = g(p);
  ks = lv(x) + kp;
  when k[1] >= 2 then t2 = time; end when;
  when change(k[1]) then c1 = pre(c1) + 1; end when;
  when change(k[2]) then c2 = pre(c2) + 1; end when;
  when b[1] then tb1 = time; end when;
  when b[2] then tb2 = time; end when;
  when e[1] == E.c then tc = time; end when;
  when e[2] == E.b then te2 = time; end when;
  when n[1] >= 3 then tn = time; end when;
  when change(n[2]) then cn = pre(cn) + 1; end when;
  when s[1] then ts = time; end when;
  when bb[2] then tbb = time; end when;
end ArrRes;

// Refused, naming the target: an array of them on a value the section
// assigns again.
model ArrStmt
  function lv
    input Real u;
    output Integer n[2];
  algorithm
    n := {integer(4*u), integer(2*u)};
  end lv;
  Real x(start = 0, fixed = true);
  Real u;
  Integer k[2];
algorithm
  u := 2*x;
  k := lv(u);
  u := 0;
equation
  der(x) = 1;
end ArrStmt;

// When conditions on arrays of them: a Boolean vector a call gives fires
// where any element becomes true, in an equation and in an algorithm; a
// relation over a reduction of an array call, of a vector, and a step
// function of one, are events, of inlined functions too; an empty vector
// never fires.
model WhenArr
  function lv
    input Real u;
    output Integer n[2];
  algorithm
    n[1] := integer(4*u);
    n[2] := integer(2*u);
  end lv;
  function bv
    input Real u;
    output Boolean b[2];
  algorithm
    b[1] := u > 0.3;
    b[2] := u > 0.6;
  end bv;
  function b0
    input Real u;
    output Boolean b[0];
  end b0;
  function bvi
    input Real u;
    output Boolean b[2];
  algorithm
    b := {u > 0.3, u > 0.6};
    annotation(Inline = true);
  end bvi;
  function lvi
    input Real u;
    output Integer n[2];
  algorithm
    n := {integer(4*u), integer(2*u)};
    annotation(Inline = true);
  end lvi;
  Real x(start = 0, fixed = true);
  discrete Real t1(start = -1, fixed = true);
  Integer n(start = 0, fixed = true);
  discrete Real ta(start = -1, fixed = true);
  Integer m(start = 0, fixed = true);
  discrete Real ts(start = -1, fixed = true);
  discrete Real tm(start = -1, fixed = true);
  discrete Real tv(start = -1, fixed = true);
  Integer d = div(sum(lv(x)), 2);
  Integer n0(start = 0, fixed = true);
  Integer ni(start = 0, fixed = true);
  discrete Real tsi(start = -1, fixed = true);
algorithm
  when bv(2*x) then
    ta := time;
    m := pre(m) + 1;
  end when;
equation
  der(x) = 1;
  when bv(x) then
    t1 = time;
    n = pre(n) + 1;
  end when;
  when sum(lv(x)) >= 4 then ts = time; end when;
  when max(lv(x)) >= 2 then tm = time; end when;
  when max({x, 2*x}) > 1.4 then tv = time; end when;
  when b0(x) then n0 = pre(n0) + 1; end when;
  when bvi(x) then ni = pre(ni) + 1; end when;
  when sum(lvi(x)) >= 4 then tsi = time; end when;
end WhenArr;

// Refused, naming the condition: a vector whose size is not known.
model WhenSize
  function bs
    input Real u[:];
    output Boolean b[size(u, 1)];
  algorithm
    for i in 1:size(u, 1) loop
      b[i] := u[i] > 0.5;
    end for;
  end bs;
  Real x(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  der(x) = 1;
  when bs({x, 2*x}) then n = pre(n) + 1; end when;
end WhenSize;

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

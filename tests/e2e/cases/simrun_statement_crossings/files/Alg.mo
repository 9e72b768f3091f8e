// Relations of algorithm sections on values the section assigns again: each
// is a crossing at its statement, so that a when-clause on what the section
// sets fires where the relation switches.
model Sat
  Real x(start = 0, fixed = true);
  Real u;
  Boolean sat;
  Integer k(start = 0, fixed = true);
  discrete Real ts(start = -1, fixed = true);
algorithm
  u := 2*x;
  sat := false;
  if u > 1 then
    u := 1;
    sat := true;
  end if;
equation
  der(x) = 1;
  when sat then
    k = pre(k) + 1;
    ts = time;
  end when;
end Sat;
model SatE
  Real x(start = 0, fixed = true);
  Real u;
  Boolean sat;
  Integer k(start = 0, fixed = true);
algorithm
  u := 2*x;
  sat := false;
  if u > 1 then
    u := 1;
    sat := true;
  end if;
equation
  der(x) = 1;
  when edge(sat) then
    k = pre(k) + 1;
  end when;
end SatE;
model Cnt
  Real x(start = 0, fixed = true);
  Integer n;
  Integer k(start = 0, fixed = true);
algorithm
  n := 0;
  while n < 4*x + 0.001 loop
    n := n + 1;
  end while;
equation
  der(x) = 1;
  when n > pre(n) then
    k = pre(k) + 1;
  end when;
end Cnt;
model Lev
  Real x(start = 0, fixed = true);
  Integer n;
  discrete Real t2(start = -1, fixed = true);
algorithm
  n := 0;
  while n < 4*x loop
    n := n + 1;
  end while;
equation
  der(x) = 1;
  when n >= 2 then
    t2 = time;
  end when;
end Lev;
model Chg
  Real x(start = 0, fixed = true);
  Real a;
  Integer n;
  Integer cnt(start = 0, fixed = true);
algorithm
  a := 3*x;
  n := integer(a);
  a := a - n;
equation
  der(x) = 1;
  when change(n) then
    cnt = pre(cnt) + 1;
  end when;
end Chg;
model Pw
  Real x(start = 0, fixed = true);
  Real y;
  Real z(start = 0, fixed = true);
algorithm
  y := x;
  if y > 0.53 and y < 0.55 then
    y := 1;
  else
    y := 0;
  end if;
equation
  der(x) = 1;
  der(z) = y;
end Pw;
// Two crossings at one statement inside a for loop over a literal range,
// one reading the iterator: c counts the i with i*time > 0.5 among 1..3
// (c(0.3) = 2, c(0.9) = 3), and the when-clause counts c's changes.
model Loop3
  Real c;
  Integer k(start = 0, fixed = true);
algorithm
  c := 0;
  for i in 1:3 loop
    if c < 3 and i*time > 0.5 then
      c := c + 1;
    end if;
  end for;
equation
  when c > 1.5 then
    k = pre(k) + 1;
  end when;
end Loop3;

// A Boolean function of a value the section assigns again is an event at
// its statement as a relation is: k = 1 and ts = 0.5.
model BoolFn
  function above
    input Real u;
    input Real lim;
    output Boolean b;
  algorithm
    b := u > lim;
  end above;
  Real x(start = 0, fixed = true);
  Real u;
  Boolean s;
  Integer k(start = 0, fixed = true);
  discrete Real ts(start = -1, fixed = true);
algorithm
  u := 2*x;
  s := false;
  if above(u, 1) then
    u := 1;
    s := true;
  end if;
equation
  der(x) = 1;
  when s then
    k = pre(k) + 1;
    ts = time;
  end when;
end BoolFn;

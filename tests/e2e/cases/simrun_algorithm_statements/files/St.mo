// Relations in algorithm sections on values the section assigns.
model Al
  Real s;
  Real m;
  Real c;
  Real w;
algorithm
  s := 10*time;
  while s > 5 loop
    s := s - 5;
  end while;
  m := time;
  if m > 0.5 then
    m := 1 - m;
  end if;
  c := 0;
  for i in 1:3 loop
    if c < 2*time then
      c := c + 1;
    end if;
  end for;
  w := 0;
  while w < 10*time + 0.5 loop
    w := w + 1;
  end while;
end Al;

model Lim
  Real y;
  Real a;
  Integer n;
  Real u;
  Real r;
algorithm
  y := 2*time;
  if y > 1 then
    y := 1;
  end if;
  a := 3*time + 0.5;
  n := integer(a);
  a := 0;
  u := 2 + time;
  r := 1;
  while abs(r*r - u) > 1e-12 loop
    r := (r + u/r)/2;
  end while;
end Lim;

// A relation on a value the section does not assign keeps its crossing
// beside one on a value it does, and a state integrates the section's
// output: x = integral of min(t, 1 - t) + (t > 0.25), x(1) = 0.25 + 0.75.
model Mix
  Real x(start = 0, fixed = true);
  Real v;
algorithm
  v := time;
  if v > 0.5 then
    v := 1 - v;
  end if;
  if time > 0.25 then
    v := v + 1;
  end if;
equation
  der(x) = v;
end Mix;

// A relation on a value the section assigns once keeps its crossing: the
// event at 0.5 switches k, and the when clause on k counts it.
model Keep
  Real a;
  Integer k;
  Integer n(start = 0, fixed = true);
algorithm
  a := time;
  if a > 0.5 then
    k := 1;
  else
    k := 0;
  end if;
equation
  when k == 1 then
    n = pre(n) + 1;
  end when;
end Keep;

// Valid models whose C code must build.
model Shadow
  constant Integer j = 3;
  Real x[j];
algorithm
  for j in 1:j loop
    x[j] := j;
  end for;
end Shadow;

model EnumLoop
  type E = enumeration(one, two);
  E te[E];
  Real r = Integer(te[E.two]);
algorithm
  for e in E.one:E.two loop
    te[e] := e;
  end for;
end EnumLoop;

class OuterA
  outer parameter Integer T0;
  parameter Integer x = T0;
end OuterA;
class InnerB
  inner constant Integer T0 = 1;
  OuterA a;
end InnerB;
class OuterTop
  InnerB b;
end OuterTop;

connector CC
  Real e;
  flow Real f;
  constant Real c = 2.0;
end CC;
model CM
  CC c1, c2;
equation
  c1.e = 1.0;
  c1.f = 3.0;
end CM;
model ConnConst
  CM m;
equation
  connect(m.c1, m.c2);
end ConnConst;

// Assert messages are built only where the condition fails.
model MsgDiv
  Real s = 1 + time;
  Integer n = 0;
equation
  assert(n == 0, "mean is " + String(s / n));
end MsgDiv;

model MsgFun
  function msg
    input Real x;
    output String s;
  algorithm
    assert(false, "the message was built");
    s := String(x);
  end msg;
  Real s = 1 + time;
algorithm
  assert(s > 0, msg(s));
end MsgFun;

model MsgFails
  Real s = 1 + time;
equation
  assert(s < 1.5, "s is " + String(s));
end MsgFails;

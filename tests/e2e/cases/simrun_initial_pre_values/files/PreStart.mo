// Initial equations on pre(): pre(v) at the start is an unknown of the
// initial system, which the equation fixes.
model Pb
  Boolean y;
  Real x(start=0, fixed=true);
initial equation
  pre(y) = true;
equation
  der(x) = 1;
  y = pre(y) and x < 0.5;
end Pb;
model Pk
  Integer k;
  Real x(start=0, fixed=true);
initial equation
  pre(k) = 4;
equation
  der(x) = 1;
  when x > 0.5 then
    k = pre(k)*3;
  end when;
end Pk;
// pre(x) of a state held at its fixed start is that start: the equation
// cannot hold.
model PreState
  Real x(start=0, fixed=true);
initial equation
  pre(x) = 1;
equation
  der(x) = 1;
end PreState;
// A Boolean of a relation on a value that a clause sets at an event turns
// at that event, and the clause it activates reads it there: u is true on
// [0.25, 0.35) and [0.75, 0.85).
model Rearm
  discrete Real t0(start=-1, fixed=true);
  Boolean u;
  discrete Real level(start=0, fixed=true);
equation
  when sample(0.25, 0.5) then
    t0 = time;
  end when;
  u = time < t0 + 0.1;
  when {u, not u} then
    level = if u then time else -time;
  end when;
end Rearm;
// An algorithm's when statement acts once at an instant where a
// when-clause of the equations fires too.
model AlgOnce
  Integer j(start=0, fixed=true);
  discrete Real z(start=0, fixed=true);
algorithm
  when sample(0.1, 0.2) then
    j := j + 1;
  end when;
equation
  when sample(0.1, 0.2) then
    z = pre(z) + 1;
  end when;
end AlgOnce;
// pre() values that the initial equations give through other pre()
// values: pre(d) = not pre(e) = true, no edge at the start; n steps at 0.5.
model PreOfPre
  Boolean e = time > 0.5;
  Boolean d = not e;
  Integer n(start=0, fixed=true);
initial equation
  pre(e) = false;
  pre(d) = not pre(e);
equation
  when edge(d) or edge(e) then
    n = pre(n) + 1;
  end when;
end PreOfPre;
// The same for Integers: pre(b) = 2 = b at the start; c steps at 0.5.
model PreOfPreInt
  Integer a = if time > 0.5 then 2 else 1;
  Integer b = a + 1;
  Integer c(start=0, fixed=true);
initial equation
  pre(a) = 1;
  pre(b) = pre(a) + 1;
equation
  when change(b) then
    c = pre(c) + 1;
  end when;
end PreOfPreInt;

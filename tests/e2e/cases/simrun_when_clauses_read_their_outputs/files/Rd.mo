// A when-clause whose condition reads what the clause sets: every equation
// and reinit of the clause acts at the event.
model Rearm
  discrete Real t0(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  when time >= t0 + 0.3 then
    t0 = time;
    n = pre(n) + 1;
  end when;
end Rearm;

model Rearm2
  Real x;
  Real z(start = 0, fixed = true);
  discrete Real tNext(start = 0.3, fixed = true);
  discrete Real t1(start = 0, fixed = true);
  discrete Real t2(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
  Integer m(start = 0, fixed = true);
equation
  der(x) = 1;
  der(z) = 1;
  when x >= tNext then
    tNext = pre(tNext) + 0.3;
    n = pre(n) + 1;
  end when;
  when time >= 0.1 + 0.3 * m then
    m = pre(m) + 1;
    t1 = time;
  end when;
  when time >= t2 + 0.3 then
    t2 = time;
    reinit(z, 0);
  end when;
end Rearm2;

// A when-condition that reads what the clause's own output decides.
model Dw
  Integer s(start = 1, fixed = true);
  Real d;
equation
  d = if s == 1 then 0.3 else 0.5;
  when time >= d then
    s = 2;
  end when;
end Dw;

// A traffic light of three states: red 0.3, green 0.1, yellow 0.2.
model Traffic
  Integer state(start = 1, fixed = true);
  discrete Real tSwitch(start = 0, fixed = true);
  Real dur;
equation
  dur = if state == 1 then 0.3 elseif state == 2 then 0.1 else 0.2;
  when time >= tSwitch + dur then
    state = if pre(state) == 3 then 1 else pre(state) + 1;
    tSwitch = time;
  end when;
end Traffic;

// An enumeration variable stepped by its own algorithm when-clause.
type Color = enumeration(red, green, blue);
model PE2
  Color c(start = Color.red, fixed = true);
  Integer ic = Integer(c);
algorithm
  when sample(0.3, 0.3) then
    c := if c == Color.red then Color.green elseif c == Color.green then Color.blue else Color.red;
  end when;
end PE2;

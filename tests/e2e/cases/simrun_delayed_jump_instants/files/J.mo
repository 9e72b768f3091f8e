// n counts at 0.05 and 0.6, so dn = integer(delay(n, 0.27)) jumps at 0.32
// and 0.87: each jump is an event whose first row holds dn before it, and
// change(), edge() and pre() see it (c = 1 from 0.32, 2 from 0.87; ce = 1
// from 0.32).
model WP
  Integer n(start = 0, fixed = true);
  Integer dn = integer(delay(n, 0.27));
  Boolean b = dn >= 1;
  Integer c(start = 0, fixed = true);
  Integer ce(start = 0, fixed = true);
  Integer cn(start = 0, fixed = true);
  Integer cu(start = 0, fixed = true);
equation
  when {time >= 0.05, time >= 0.6} then n = pre(n) + 1; end when;
  when change(dn) then c = pre(c) + 1; end when;
  when edge(b) then ce = pre(ce) + 1; end when;
  when dn <> pre(dn) then cn = pre(cn) + 1; end when;
  when dn > pre(dn) then cu = pre(cu) + 1; end when;
end WP;

// A Real delayed by 0.25: u steps by 0.1 at each tick from 0.1, y follows
// 0.25 later (0, then 0.1 at 0.35).
model RU
  discrete Real u(start = 0, fixed = true);
  Real y = delay(u, 0.25);
equation
  when sample(0.1, 0.1) then u = pre(u) + 0.1; end when;
end RU;

// Two delays in series: n steps at 0.05, d1 at 0.15, dd and m at 0.3, each
// one step with its event (m2 = -1, 0 from 0.1, 1 from 0.3).
model DC
  Integer n(start = 0, fixed = true);
  Real d1 = delay(n, 0.1);
  Real dd = delay(d1, 0.15);
  Integer m = integer(dd);
  Integer m2 = if time > 0.1 then m else -1;
equation
  when time >= 0.05 then n = pre(n) + 1; end when;
end DC;

// The same with the delays nested in one expression.
model DN
  Integer n(start = 0, fixed = true);
  Real dd = delay(delay(n, 0.1), 0.15);
  Integer m = integer(dd);
  Integer m2 = if time > 0.1 then m else -1;
equation
  when time >= 0.05 then n = pre(n) + 1; end when;
end DN;

// An Integer delayed twice: d2 = 1 from 0.52, r = d2 in every row after 0.1.
model WR
  Integer n(start = 0, fixed = true);
  Integer dn = integer(delay(n, 0.27));
  Integer d2 = integer(delay(dn, 0.2));
  Integer r = if time > 0.1 then d2 else -1;
equation
  when {time >= 0.05, time >= 0.6} then n = pre(n) + 1; end when;
end WR;

// A delay of one tick period: each delayed jump arrives at a tick and is one
// instant with it, so g3 = e = 1 in every row from the second at 0.05 on,
// and c0 never counts.
model CO
  Integer n(start = 0, fixed = true);
  Integer d3 = integer(delay(n, 0.1));
  Integer g3 = n - d3;
  discrete Real u(start = 0, fixed = true);
  Real e = u - delay(u, 0.1);
  Integer c0(start = 0, fixed = true);
equation
  when sample(0.05, 0.1) then n = pre(n) + 1; u = pre(u) + 1; end when;
  when g3 < 1 and time > 0.1 then c0 = pre(c0) + 1; end when;
end CO;

// The tick at 0.25 sets k = 3 as time >= 0.25 becomes true: the second
// condition does not hold at that instant, so z stays 0.
model TS
  Integer k(start = 0, fixed = true);
  Integer z(start = 0, fixed = true);
equation
  when sample(0.05, 0.1) then k = pre(k) + 1; end when;
  when time >= 0.25 and k < 3 then z = pre(z) + 1; end when;
end TS;

package Q
  record R Real a; Real b; end R;
  record N Integer k; Boolean f; R r; Real v[2]; Real m[2, 2]; end N;
  function mk input Real x; output R r; algorithm r := R(b = 2*x, a = -x); end mk;
  function mn input Real x; output N n;
  algorithm n.k := 3; n.f := x > 0.4; n.r := R(x, 2*x); n.v := {x, -x}; n.m := {{1, 2}, {3, x}}; end mn;
  function cp input R r; output R s; protected R t; algorithm t := r; s := t; end cp;
  function g input R r; output Real y; algorithm y := r.a + 10*r.b; end g;
  // A record copied from a record variable written by a call or by
  // equations, and from a record parameter.
  model Q1 R r1; R r2; algorithm r1 := mk(time); r2 := r1; end Q1;
  model Q2 R r1; R r2; equation r1.a = time; r1.b = 2*time; algorithm r2 := r1; end Q2;
  model Q6 parameter R p = R(1, 2); R r; algorithm r := p; end Q6;
  // Nested records, Integer, Boolean, vector and matrix fields; a nested
  // record copied alone, to and from fields of other records.
  model N1 N n1; N n2; algorithm n1 := mn(time); n2 := n1; end N1;
  model N2 parameter N p = N(4, true, R(1, 2), {3, 4}, {{5, 6}, {7, 8}}); N n; algorithm n := p; end N2;
  model N3 N n1; R r; N n2; algorithm n1 := mn(time); r := n1.r; n2 := n1; n2.r := r; end N3;
  // The record of a component, an element of an array of records.
  model Sub R r; equation r.a = time; r.b = 3*time; end Sub;
  model C1 Sub s; R r; algorithm r := s.r; end C1;
  model AR R rs[2]; R r; equation rs[1].a = time; rs[1].b = 1; rs[2].a = 2*time; rs[2].b = 2; algorithm r := rs[2]; end AR;
  // Every name of the value: the source equated with another record, the
  // target equated with another one read by an equation.
  model AL R r1; R r3; R r2; equation r3.a = time; r3.b = 2*time; r1 = r3; algorithm r2 := r1; end AL;
  model AT R r1; R r2; R r4; Real y; equation r1.a = time; r1.b = 2*time; r4 = r2; y = r4.a + 10*r4.b; algorithm r2 := r1; end AT;
  // The fields of an equation between records read one by one, and a whole
  // record handed to a function: both after the equations that give them.
  model AF R r1; R r3; Real x; equation r3.a = time; r3.b = 2*time; r1 = r3; algorithm x := r1.a + 10*r1.b; end AF;
  model AC R r1; R r3; Real x; equation r3.a = time; r3.b = 2*time; r1 = r3; algorithm x := g(r1); end AC;
  // In a when-statement; a choice between two records.
  model W R r1; R r2(a(start = 0), b(start = 0)); equation r1.a = time; r1.b = 2*time;
  algorithm when time > 0.5 then r2 := r1; end when; end W;
  model CH R r1; R r2; parameter R p = R(5, 6); equation r1.a = time; r1.b = 2*time;
  algorithm r2 := if time > 0.5 then r1 else p; end CH;
  // The forms that ran before: a constructor of the fields, field by field,
  // a call.
  model F1 R r1; R r2; equation r1.a = time; r1.b = 2*time; algorithm r2 := R(r1.a, r1.b); end F1;
  model F2 R r1; R r2; equation r1.a = time; r1.b = 2*time; algorithm r2.a := r1.a; r2.b := r1.b; end F2;
  model F3 R r1; R r2; algorithm r1 := mk(time); r2 := cp(r1); end F3;
  // A constant field is no unknown: a whole assignment writes the other
  // fields, the constant keeps its value (nested too, in a when-statement).
  record RK Real a; constant Real c = 3; end RK;
  record NK Real b; RK k; end NK;
  model K1 RK r1; RK r2; Real y; equation r1.a = time; y = r2.a + 10*r2.c; algorithm r2 := r1; end K1;
  model K2 RK r2; Real y; algorithm r2 := RK(a = time); y := r2.c + r2.a; end K2;
  model K3 NK n1; NK n2; Real y; equation n1.b = time; n1.k.a = 2*time; y = n2.k.c; algorithm n2 := n1; end K3;
  model K4 RK r1; RK r2(a(start = 0)); equation r1.a = time; algorithm when time > 0.5 then r2 := r1; end when; end K4;
  // Arrays of records: scalar fields, and matrix and vector fields read
  // whole, numbered within their own arrays.
  model RA R rs[2]; equation rs[1].a = time; rs[1].b = 1; rs[2].a = 2*time; rs[2].b = 2; end RA;
  record S Real m[2, 3]; Real v[2]; end S;
  function tr input Real m[2, 3]; output Real y; algorithm y := m[1, 3] + 10*m[2, 1]; end tr;
  model MS S ss[2]; Real y; Real z; equation
    ss[1].m = {{1, 2, 3}, {4, 5, time}}; ss[2].m = {{7, 8, 9}, {time, 11, 12}};
    ss[1].v = {time, 2}; ss[2].v = {3, 4*time}; y = tr(ss[2].m); z = sum(ss[1].m) + ss[2].v[2];
  end MS;
end Q;

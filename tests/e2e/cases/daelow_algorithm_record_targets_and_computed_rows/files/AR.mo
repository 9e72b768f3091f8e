package AR
  record R Real a; Real b; end R;
  record Q Integer k; Boolean f; R r; Real v[2]; end Q;
  function mk input Real x; output R r; algorithm r.a := x; r.b := 2*x; end mk;
  function mk2 input Real x; output R r; output Real s; algorithm r.a := x; r.b := 2*x; s := 3*x; end mk2;
  function mq input Real x; output Q q; algorithm q.k := 3; q.f := x > 0.4; q.r := R(x, 2*x); q.v := {x, -x}; end mq;
  // A record assigned whole counts as each of its fields.
  model E1 R r; algorithm r := R(time, 2*time); end E1;
  model E2 R r; algorithm r := mk(time); end E2;
  // r.a is read before the assignment, from its start value: r.b = 3.
  model E7 R r(a(start = 3), b(start = 4)); algorithm r := R(time, r.a); end E7;
  model Tu R r; Real s; algorithm (r, s) := mk2(time); end Tu;
  model Wh R r(a(start = 0), b(start = 0)); algorithm when time > 0.25 then r := R(1, 2); end when; end Wh;
  // Nested records, Integer, Boolean and array fields; a record of a
  // component read by an equation; an alias of a field.
  model N1 Q q; algorithm q := mq(time); end N1;
  model Sub R r; algorithm r := R(time, 3*time); end Sub;
  model C1 Sub s; Real z = s.r.b + 1; Real y; equation y = s.r.a; end C1;
  model Eq R r; equation r = R(time, 2*time); end Eq;
  // Whole rows at computed positions: every element a pass writes.
  model AR1 Real x[4, 2];
  algorithm for i in 1:4 loop x[div(2*i, 2), :] := {2*i - 1, 2*i}; end for; end AR1;
  model AR5 parameter Integer idx[4] = {8, 6, 4, 2}; Real x[4, 2];
  algorithm for i in 1:4 loop x[div(idx[i], 2), :] := {i, 10*i}; end for; end AR5;
  model AR3 parameter Integer n = 4; Real x[4, 2];
  algorithm for k in 1:4 loop x[n + 1 - k, :] := {k, 10*k}; end for; end AR3;
  model AR4 Real x[4, 2];
  algorithm for i in 1:4 loop x[i, 1] := i; x[i, 2] := 10*i; end for; end AR4;
  model ARS String m[2, 2](each start = "");
  algorithm for i in 1:2 loop m[i, :] := {"a", "b"}; end for; end ARS;
end AR;

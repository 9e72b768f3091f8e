// A record constant bound to a call the interpreter cannot run (its output
// is bound to a value, then set field by field) has no value: read whole from a package it stands
// as the call, which brings the functions it names (called nowhere else),
// and its fields are never read as the defaults their record class
// declares, at any depth.
package P
  record R Real x = 1; Real y = 2; end R;
  record S R a; Real z = 0; end S;
  function h input Real a; output Real b; algorithm b := 3*a; end h;
  function mkc input Real a; output R r = R(0, 0); algorithm r.x := h(a); r.y := 2*a; end mkc;
  function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
  function mks input Real a; output S s; algorithm s.a := mk(a); s.z := a; end mks;
  constant R c = mkc(2);
end P;
model T
  P.R r = P.c;
  parameter P.R q = P.c;
  constant P.R r3 = P.mk(5);
  constant Real w = r3.x;
  constant P.S s = P.mks(5);
  constant Real w2 = s.a.x;
end T;

// A record bound to an expression the interpreter gives no value for gets
// its fields from the binding equations alone: the defaults the record class
// declares for its fields do not bind them a second time. A field declared
// constant keeps its own, and a field's start attribute stays.
record R Real x = 1; Real y = 2; end R;
record S R a; Real z = 0; end S;
record C constant Real c = 7; Real x = 1; end C;
function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
function mks input Real a; output S s; algorithm s.a := mk(a); s.z := a; end mks;
function mkc input Real a; output C r; algorithm r.x := a; end mkc;
model T
  parameter Real p = 2;
  R r1 = mk(3);
  parameter R r2 = mk(p);
  constant R r3 = mk(5);
  R r4(x(start = 4)) = mk(time);
  R r5 = R(x = time);
  R r6 = r2;
  parameter R r7 = r2;
  S s1 = mks(time);
  R ra[2] = {mk(time), mk(2)};
  R rv = R(x = 3);
  C c1 = mkc(time);
  Real z = c1.c;
end T;

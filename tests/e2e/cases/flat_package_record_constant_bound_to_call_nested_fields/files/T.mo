// A field at any depth of a record constant bound to a call the interpreter
// cannot run has no value: it is not read as the default its record class
// declares. A field declared constant keeps its own, a record bound to a
// value gives its fields theirs, and a record constructor call gives a
// field the argument written for it when that is known.
package P
  record R constant Real k = 7; Real x = 1; Real y = 2; end R;
  record S R a; Real z = 0; end S;
  function mk input Real a; output R r = R(0, 0, 0); algorithm r.x := a; r.y := 2*a; end mk;
  function mks input Real a; output S s; algorithm s.a := mk(a); s.z := a; end mks;
  constant S s = mks(5);
  constant S known = S(R(x = 3, y = 4), 5);
  constant S part = S(a = mk(2), z = 1);
end P;
model T
  constant Real w2 = P.s.a.k;
  constant Real w4 = P.known.a.x;
  constant P.S s = P.mks(5);
  Real v[integer(P.known.a.y + s.a.k)];
  Real z = P.part.z;
  Real zz[integer(P.part.z) + 1];
  constant P.S part = P.S(a = P.mk(2), z = 2);
  Real pz[integer(part.z)];
end T;

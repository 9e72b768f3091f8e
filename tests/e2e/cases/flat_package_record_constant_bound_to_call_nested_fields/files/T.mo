// A field at any depth of a record constant bound to a call the interpreter
// cannot run has no value, also inside an array of records: it is not read
// as the default its record class declares. A field declared constant keeps
// its own, and a record bound to a value gives its fields theirs.
package P
  record R constant Real k = 7; Real x = 1; Real y = 2; end R;
  record S R a; Real z = 0; end S;
  record SA R b[2]; end SA;
  function mk input Real a; output R r; algorithm r.x := a; r.y := 2*a; end mk;
  function mks input Real a; output S s; algorithm s.a := mk(a); s.z := a; end mks;
  function mksa input Real a; output SA s; algorithm s.b := {mk(a), mk(2*a)}; end mksa;
  constant S s = mks(5);
  constant SA sa = mksa(5);
  constant S known = S(R(x = 3, y = 4), 5);
end P;
model T
  constant Real w1 = P.s.a.x;
  constant Real w2 = P.s.a.k;
  constant Real w3 = P.sa.b[2].x;
  constant Real w4 = P.known.a.x;
  constant P.S s = P.mks(5);
  Real v[integer(P.known.a.y + s.a.k)];
  Real u = P.s.a.y;
end T;

// A field of a package record constant bound to a call the interpreter
// cannot run has no value, and its name is declared in no flat model: the
// reading is reported, not left as a name.
package P
  record R Real x = 1; Real y = 2; end R;
  record S R a; Real z = 0; end S;
  function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
  constant S part = S(a = mk(2), z = 1);
end P;
model T
  Real y = P.part.a.y;
end T;

// A field of one element of a package record array constant bound to calls
// the interpreter cannot run (outputs bound to a value, then set field by field) has no value: it
// is reported, not left as a name no flat model declares; one whose calls
// run gives its elements' fields without a message.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  function g input Real a; input Real b; output R r; algorithm r := R(b, a); end g;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R gcs[2] = {g(1, 2), g(3, 4)};
end P;
model T
  Real k[integer(P.gcs[2].x)];
  Real w = P.gcs[1].y;
  Real v = P.fcs[1].x;
end T;

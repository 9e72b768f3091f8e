// A record constant array bound to calls of a function that is no record
// constructor: the function's inputs are not the record's fields, so
// fcs[1].x is not read as the first argument (it is 2, not 1).
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R known[2] = {R(1, 2), R(3, 4)};
end P;
model T
  Real k[integer(P.known[2].x)];
  Real v[integer(P.fcs[1].x)];
end T;

// A field of an element of a two-dimensional record array constant bound
// to calls the interpreter cannot run has no value: it is reported, as for
// one dimension, not left as a name the flat model never declares.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R grid[2, 2] = {{f(1, 2), f(3, 4)}, {f(5, 6), f(7, 8)}};
end P;
model T
  Real v = P.grid[2, 1].x;
end T;

// A field of an element of a record array constant bound to calls the
// interpreter cannot run, selected by a subscript without a constant
// value, is reported, as it is for a constant subscript.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R grid[2, 2] = {{f(1, 2), f(3, 4)}, {f(5, 6), f(7, 8)}};
end P;
model T
  Integer k = 1 + integer(time);
  Real v = P.grid[k, 1].x;
end T;

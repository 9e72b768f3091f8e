// A field of a whole record array constant bound to calls the interpreter
// cannot run has no call to stand as and no name in the flat model: it is
// reported.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R grid[2, 2] = {{f(1, 2), f(3, 4)}, {f(5, 6), f(7, 8)}};
end P;
model T
  Real xs[2] = P.fcs.x;
end T;

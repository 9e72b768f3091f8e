// A whole element of a package record array constant bound to calls the
// interpreter cannot run (outputs bound to a value, then set field by field) stands as its call,
// as a record constant bound to such a call does: as a binding, in an
// equation, in a modifier of a record component and as an argument. The
// call brings its function, called nowhere else. An element whose own call
// runs has its value, though the array as a whole has none; elements of an
// array whose calls all run have theirs as before.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  function g input Real a; input Real b; output R r; algorithm r := R(b, a); end g;
  function s input R r; output Real z; algorithm z := r.x + 10 * r.y; end s;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R mix[2] = {g(1, 2), f(5, 6)};
  constant R gcs[2] = {g(1, 2), g(3, 4)};
  constant R grid[2, 2] = {{f(1, 2), f(3, 4)}, {f(5, 6), f(7, 8)}};
end P;
model T
  record Q P.R a; Real k; end Q;
  parameter Integer i = 2;
  P.R r = P.fcs[2];
  P.R r2;
  P.R ri = P.fcs[i];
  Q q(a = P.fcs[1], k = 1);
  Real z = P.s(P.fcs[2]);
  P.R m1 = P.mix[1];
  P.R m2 = P.mix[2];
  P.R gr = P.gcs[2];
  P.R c = P.grid[2, 1];
  P.R b[2];
equation
  r2 = P.fcs[1];
  for j in 1:2 loop
    b[j] = P.fcs[j];
  end for;
end T;

// A whole package record array constant bound to calls the interpreter
// cannot run (outputs bound to a value, then set field by field), or a part of it that constant
// subscripts select, stands as its binding written element by element: as
// a binding, in an equation and an algorithm, in a modifier of a record
// component, as an argument and in a function body. The calls bring their
// function, called nowhere else. An element whose own call runs has its
// value; an array whose calls all run has its value as before.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  function g input Real a; input Real b; output R r; algorithm r := R(b, a); end g;
  function s input R r[:]; output Real z; algorithm z := r[1].x + 10 * r[2].y; end s;
  constant R fcs[2] = {f(1, 2), f(3, 4)};
  constant R mix[2] = {g(1, 2), f(5, 6)};
  constant R gcs[2] = {g(1, 2), g(3, 4)};
  constant R grid[2, 2] = {{f(1, 2), f(3, 4)}, {f(5, 6), f(7, 8)}};
  function h input Integer k; output Real z; algorithm z := s(fcs) + k; end h;
end P;
model T
  record Q P.R a[2]; Real k; end Q;
  P.R w[2] = P.fcs;
  P.R w2[2];
  parameter P.R pw[2] = P.fcs;
  Q q(a = P.fcs, k = 1);
  Real z = P.s(P.fcs);
  Real zh = P.h(1);
  P.R m[2] = P.mix;
  P.R gg[2] = P.gcs;
  P.R gd[2, 2] = P.grid;
  P.R row[2] = P.grid[2];
  P.R col[2] = P.grid[:, 1];
  P.R rev[2] = P.fcs[{2, 1}];
  P.R wa[2];
equation
  w2 = P.fcs;
algorithm
  wa := P.fcs;
end T;

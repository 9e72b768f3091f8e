// A package record array constant whose binding mixes calls the interpreter
// cannot run (outputs bound to a value, then set field by field) with records that have values (a
// record constructor, another record constant): each element stands as its
// call or as its value, in the whole array, its elements, fields and slices,
// in bindings, equations, an algorithm, arguments and a function body. Only
// the calls that stand bring their functions: no record constructor that
// the flat model does not read. A part whose elements all have values (a
// slice, a row) has those values, though the array as a whole has none.
package P
  record R Real x; Real y; end R;
  function f input Real a; input Real b; output R r = R(0, 0); algorithm r.x := b; r.y := a; end f;
  function s input R r; output Real z; algorithm z := r.x + 10 * r.y; end s;
  function sa input R r[:]; output Real z; algorithm z := r[1].x + 10 * r[2].y; end sa;
  constant R c = R(5, 6);
  constant R fc = f(5, 6);
  constant R mix[2] = {f(1, 2), R(3, 4)};
  constant R mixc[2] = {f(1, 2), c};
  constant R mixf[2] = {f(1, 2), fc};
  constant R mix3[3] = {R(7, 8), f(1, 2), c};
  constant R grid[2, 2] = {{R(1, 2), f(1, 2)}, {c, R(3, 4)}};
  function h input Integer k; output Real z; algorithm z := sa(mixc) + s(mix[1]) + k; end h;
end P;
model T
  P.R w[2] = P.mix;
  P.R v[2] = P.mixc;
  P.R vf[2] = P.mixf;
  P.R e1 = P.mix[1];
  P.R e2 = P.mix[2];
  P.R ec = P.mixc[2];
  Real fx = P.mix[2].x;
  Real fy = P.mixc[2].y;
  P.R sl[2] = P.mix3[2:3];
  P.R sv[2] = P.mix3[{3, 1}];
  P.R row[2] = P.grid[2];
  P.R col[2] = P.grid[:, 2];
  P.R g = P.grid[2, 1];
  Real z1 = P.s(P.mix[1]);
  Real z2 = P.s(P.mixc[2]);
  Real z3 = P.sa(P.mixf);
  Real zh = P.h(1);
  P.R w2[2];
  P.R e3;
  P.R wa[2];
equation
  w2 = P.mixc;
  e3 = P.mix3[1];
algorithm
  wa := P.mix;
end T;

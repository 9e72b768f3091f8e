// An element's field of an array field of a package record constant bound
// to a call the interpreter cannot run is reported as any field of it.
package P
  record R Real x = 1; end R;
  record SA R b[2]; end SA;
  function mk input Real a; output R r = R(0); algorithm r.x := a; end mk;
  function mksa input Real a; output SA s; algorithm s.b := {mk(a), mk(2*a)}; end mksa;
  constant SA sa = mksa(5);
end P;
model T
  constant Real w = P.sa.b[2].x;
end T;

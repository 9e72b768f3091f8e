// A record bound to a call the interpreter cannot run (its output is bound
// to a value, then set field by field) keeps its binding as an equation; one bound to a call
// it can run takes the fields' values.
model Q
  record R Real x; Real y; end R;
  function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
  function mk2 input Real a; output R r; algorithm r := R(a, 2*a); end mk2;
  R r1 = mk(3);
  R r2 = mk(time);
  R r7 = mk2(3);
end Q;

// A field modifier next to a record binding the interpreter cannot
// evaluate gives the field twice, as with a record binding that has a value.
record R Real x; Real y; end R;
function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
model T
  parameter R r7(x = 1) = mk(2);
end T;

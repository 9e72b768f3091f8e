// A field's attribute modified next to a record binding that has a value
// (x(start = 1)) is no second value of the field: the field takes both, and
// only a second value of it is refused.
record R Real x; Real y; end R;
function mk input Real a; output R r; algorithm r.x := a; r.y := 2*a; end mk;
model T
  parameter R r7(x(start = 1)) = mk(2);
end T;

// A field modifier of an element of a record array next to the element's
// part of a binding the interpreter cannot evaluate (an output declared
// with a value, then set field by field) gives the field twice;
// a nested record field counts as well.
record R Real x; Real y; end R;
record S R a; Real z; end S;
function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
function mks input Real a; output S s; algorithm s.a := mk(a); s.z := a; end mks;
model T
  S s[2](a(y = {1, 2})) = {mks(1), mks(2)};
end T;

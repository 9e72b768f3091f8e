// Fields of a record variable assigned one by one after the whole record:
// the function's result, a whole-record argument and a later read all see
// the new field values, also when the assignment is made inside a loop.
record R
  Real x;
  Real y;
  Real v[2];
end R;
function f
  input Real a;
  output R r;
algorithm
  r := R(a, 0, {0, 0});
  r.y := 2*a;
  r.v[2] := a + 1;
end f;
function total
  input R r;
  output Real s;
algorithm
  s := r.x + 10*r.y + 100*r.v[2];
end total;
function count
  input Integer n;
  output Real s;
protected
  R r;
algorithm
  r := R(0, 0, {0, 0});
  for i in 1:n loop
    r.x := r.x + i;
  end for;
  r.y := r.x / 10;
  s := total(r);
end count;
package P
  constant Real c1 = total(f(3));
  constant Real c2 = count(4);
end P;
model M
  parameter Real p = P.c1;
  parameter Real q = P.c2;
end M;

// A built-in operator given a field without a value of a record constant
// bound to a call adds no message of wrong arguments to the cause, also
// where the cause is given again right after itself (the repeat is dropped
// from the queue).
package P
  record R Real x = 1; Real y = 2; end R;
  function mk input Real a; output R r = R(0, 0); algorithm r.x := a; r.y := 2*a; end mk;
  function va input Integer n; input Real a[n]; output Real b; algorithm b := a[1]; end va;
  constant R c = mk(2);
end P;
model T
  Real v = P.va(2, fill(P.c.x, 2));
end T;

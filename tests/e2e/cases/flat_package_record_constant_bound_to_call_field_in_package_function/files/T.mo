// A function of the package reads the field of the package's record
// constant bound to a call the interpreter cannot run: reported, not left
// as a name in the function's text.
package P
  record R Real x = 1; end R;
  function mk input Real a; output R r = R(0); algorithm r.x := a; end mk;
  constant R c = mk(2);
  function f input Real u; output Real v; algorithm v := u + c.x; end f;
end P;
model T
  Real u = P.f(time);
end T;

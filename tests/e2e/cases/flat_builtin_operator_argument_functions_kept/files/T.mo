// A function called in the argument of div, rem or sign is part of the flat
// model, as in the argument of any other call.
function fa input Integer u; output Integer y; algorithm y := u + 1; end fa;
function fb input Integer u; output Integer y; algorithm y := u + 2; end fb;
function gs input Real u; output Real y; algorithm y := u + 1.0; end gs;
model T
  Integer i = 3;
  Integer a = div(fa(i), 2);
  Integer b = rem(5, fb(i));
  Real c = sign(gs(time));
end T;

// Models and a function in another folder that use the functions of
// sub/Tp.mo.
model Other
  Real z = Tp.tp(time);
end Other;
model OtherY
  Real z = Tp.tpy(time);
end OtherY;
function useTp
  input Real x;
  output Real y;
algorithm
  y := Tp.tp(x) + Tp.tpy(x);
end useTp;

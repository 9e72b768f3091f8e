package Gas
  constant Real w[2] = {0, 1};
  function g
    input Real x;
    output Real y;
  algorithm
    y := w[2] * x;
  end g;
end Gas;
model O
  outer parameter Real c;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c});
  Real p = Medium.g(x);
  Real q = c;
end O;
model OB
  outer parameter Real c;
end OB;
model OI
  extends OB;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c});
  Real p = Medium.g(x);
end OI;
model Sub
  O o;
end Sub;
model W
  inner parameter Real c = 4;
  O o1(x = 2);
  O o2(x = 3);
  O o3;
  Sub s;
  OI i1;
  OI i2(x = 5);
end W;
model T
  inner parameter Real c = 3;
  W w1;
  W w2(c = 7);
  W ws[2](c = {5, 6});
  O o4;
  O o5(x = 6);
  OI i3;
end T;

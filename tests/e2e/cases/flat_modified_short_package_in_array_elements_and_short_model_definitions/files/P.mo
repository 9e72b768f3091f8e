package Gas
  constant Real w[2] = {1, 10};
  function g
    input Real x;
    output Real y;
  algorithm
    y := (w[1] + w[2]) * x;
  end g;
end Gas;
model L
  constant Real c = 1;
  package Medium = Gas(w = {0, c});
  Real z = Medium.g(time);
  Real p = Medium.g(2);
end L;
model U
  L l3(c = 3);
end U;
model L2 = L(c = 9);
package Variants
  model L3 = L2(c = 10);
end Variants;
model M
  model L4 = L(c = 16);
  replaceable model LR = L(c = 17);
  L4 x;
  LR r;
end M;
model T
  L m[2](c = {3, 7});
  L e[2](each c = 5);
  L q[2](c = {4, 4});
  L n[2];
  L s[1, 2](c = {{13, 14}});
  U u[2];
  U v[2](l3(c = {6, 8}));
  L2 x;
  L2 xa[2](c = {11, 12});
  L2 xb(c = 15);
  Variants.L3 x3;
  M mm;
  M mr(redeclare model LR = L(c = 18));
  L y;
end T;

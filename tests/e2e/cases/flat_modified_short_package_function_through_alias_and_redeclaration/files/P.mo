package Gas
  constant Real w[2] = {1, 10};
  function g
    input Real x;
    output Real y;
  algorithm
    y := (w[1] + w[2]) * x;
  end g;
end Gas;
package Plain = Gas;
package W4 = Plain(w = {3, 4});
package Outer
  package Inner = Gas(w = {2, 2});
end Outer;
model M
  replaceable package Medium = Gas;
  Real z = Medium.g(time);
end M;
model T
  M m1;
  M m2(redeclare package Medium = W4);
  Real a = W4.g(time);
  Real b = Outer.Inner.g(time);
  Real c = W4.g(1);
end T;

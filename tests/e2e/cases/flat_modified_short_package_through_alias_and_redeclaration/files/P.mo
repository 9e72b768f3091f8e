package Gas
  constant Real w[2] = {1,1};
  package Sub
    constant Real t = w[1]*10 + w[2];
  end Sub;
  function f
    output Real y;
  algorithm
    y := w[1]*10 + w[2];
  end f;
  constant Real s = f();
end Gas;
package Plain = Gas;
package W4 = Plain(w={0,1});
model M
  replaceable package Medium = Gas;
  Real t = Medium.Sub.t;
  Real s = Medium.s;
end M;
model T
  Real a = Gas.Sub.t;
  Real a2 = Gas.s;
  M m1;
  M m2(redeclare package Medium = W4);
  Real b = W4.Sub.t;
  Real b2 = W4.s;
end T;

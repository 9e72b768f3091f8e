package Gas
  constant Real w[2] = {0, 1};
  function g
    input Real x;
    output Real y;
  algorithm
    y := w[2] * x;
  end g;
end Gas;
model BaseM
  parameter Real c = 2;
  package Medium = Gas(w = {0, c});
end BaseM;
model Der
  extends BaseM;
  parameter Real x = 1;
  Real p = Medium.g(x);
end Der;
model Der2
  extends Der;
end Der2;
model DerM
  extends BaseM(c = x);
  parameter Real x = 1;
  parameter Real d = 1;
  Real p = Medium.g(d);
end DerM;
model T
  Der d0;
  Der dx(x = 3);
  Der dc(c = 6);
  Der2 ex(x = 4);
  Der2 ec(c = 5);
  DerM m0;
  DerM mx(x = 7);
  DerM md(d = 2);
end T;

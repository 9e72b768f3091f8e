package Gas
  constant Real w[2] = {0, 1};
  function g
    input Real x;
    output Real y;
  algorithm
    y := w[2] * x;
  end g;
end Gas;
model Base2
  parameter Real c2 = 2;
  parameter Real e = 1;
end Base2;
model Inherits
  extends Base2;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c2});
  Real p = Medium.g(x);
end Inherits;
model Inh2
  extends Base2(c2 = x);
  parameter Real x = 1;
  parameter Real d = 1;
  package Medium = Gas(w = {0, c2});
  Real p = Medium.g(d);
end Inh2;
model Base3
  extends Base2;
  parameter Real f = 1;
end Base3;
model Inh3
  extends Base3;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c2});
  Real p = Medium.g(x);
end Inh3;
model InhS
  model LocalBase
    parameter Real c2 = 2;
  end LocalBase;
  extends LocalBase;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c2});
  Real p = Medium.g(x);
end InhS;
model T
  Inherits ih(c2 = 8);
  Inherits ix(x = 2);
  Inherits ie(e = 2);
  Inh2 jx(x = 5);
  Inh2 jd(d = 5);
  Inh3 kx(x = 2);
  Inh3 kc(c2 = 4);
  Inh2 j0;
  InhS sx(x = 2);
end T;

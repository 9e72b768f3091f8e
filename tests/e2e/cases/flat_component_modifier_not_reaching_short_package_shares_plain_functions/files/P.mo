package Gas
  constant Real w[2] = {0, 1};
  function g
    input Real x;
    output Real y;
  algorithm
    y := w[2] * x;
  end g;
end Gas;
model L
  parameter Real c = 2;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c});
  Real p = Medium.g(x);
end L;
model Chain
  parameter Real x = 1;
  parameter Real c = x;
  parameter Real d = 3;
  package Medium = Gas(w = {0, c});
  Real p = Medium.g(d);
end Chain;
model Sub
  parameter Real c = 2;
end Sub;
model Nested
  Sub s;
  package Medium = Gas(w = {0, s.c});
  Real p = Medium.g(1);
end Nested;
model Local
  constant Real k = 1;
  parameter Real x = 1;
  package Base
    constant Real w = 1;
    function g
      input Real u;
      output Real y;
    algorithm
      y := w * k * u;
    end g;
  end Base;
  package Medium = Base(w = 2);
  Real p = Medium.g(x);
end Local;
model Base2
  parameter Real c2 = 2;
end Base2;
model Inherits
  extends Base2;
  parameter Real x = 1;
  package Medium = Gas(w = {0, c2});
  Real p = Medium.g(x);
end Inherits;
model Forms
  parameter Boolean b = false;
  parameter Integer n = 1;
  parameter Real c = 2;
  parameter Real x = 1;
  package ByElseif = Gas(w = {0, if b then 1 elseif n > 0 then c else 0});
  package ByRange = Gas(w = {0, sum(1.0 for i in 1:n)});
  Real p = ByElseif.g(x);
  Real q = ByRange.g(x);
end Forms;
model T
  L m(x = 3);
  L n;
  L k(c = 5);
  L a[2](x = {4, 5});
  Chain ch(d = 4);
  Chain cx(x = 6);
  Nested ns(s(c = 7));
  Local lo(x = 2);
  Local lk(k = 3);
  Inherits ih(c2 = 8);
  Inherits ix(x = 2);
  Forms f1(x = 2);
  Forms f2(c = 9);
  Forms f3(n = 3);
end T;

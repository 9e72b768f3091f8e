package Lib
  function f
    input Real x;
    output Real y;
  external "C";
  end f;
  package PM
    constant Real T_default = f(1.0);
  end PM;
  package Air
    extends PM;
  end Air;
  model Comp
    replaceable package Medium = PM;
    Real t = Medium.T_default;
  end Comp;
end Lib;
model T
  Lib.Comp a(redeclare package Medium = Lib.Air);
  Lib.Comp b;
end T;

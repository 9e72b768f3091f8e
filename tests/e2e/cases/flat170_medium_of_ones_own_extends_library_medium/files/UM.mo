package UM
  package MyWater
    extends Modelica.Media.Water.ConstantPropertyLiquidWater(cp_const = 4000, d_const = 1000, T0 = 283.15);
  end MyWater;
  package MyWater0
    extends Modelica.Media.Water.ConstantPropertyLiquidWater;
  end MyWater0;
  package MyN2
    extends Modelica.Media.IdealGases.SingleGases.N2;
  end MyN2;
  model Vessel
    replaceable package Medium = Modelica.Media.Interfaces.PartialMedium;
    parameter Real p = 1e5;
    Real T = 300 + 40*time;
    Real h = Medium.specificEnthalpy(Medium.setState_pTX(p, T, Medium.reference_X));
  end Vessel;
  model SysL Vessel v(redeclare package Medium = MyWater); end SysL;
  model SysL0 Vessel v(redeclare package Medium = MyWater0); end SysL0;
  model SysG Vessel v(redeclare package Medium = MyN2, p = 2e5); end SysG;
  model DirG Vessel v(redeclare package Medium = Modelica.Media.IdealGases.SingleGases.N2, p = 2e5); end DirG;
end UM;

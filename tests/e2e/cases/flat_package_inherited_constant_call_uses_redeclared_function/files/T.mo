package Lib
  partial package Base
    constant Integer n = 1;
    constant Real ref[n] = fill(1 / n, n);
    constant Real h0 = enthalpy(1.0, 2.0, ref);
    replaceable function enthalpy
      input Real p;
      input Real T;
      input Real X[:] = ref;
      output Real h;
    algorithm
      h := p;
    end enthalpy;
  end Base;
  partial package TwoPhase
    extends Base;
    redeclare replaceable function enthalpy
      input Real p;
      input Real T;
      input Real X[n];
      input Integer phase = 0;
      output Real h;
    algorithm
      h := p + T;
    end enthalpy;
  end TwoPhase;
  package Water
    extends TwoPhase;
    constant Boolean explicit = true;
  end Water;
end Lib;
model T
  parameter Boolean b = Lib.Water.explicit;
  parameter Real h = Lib.Water.h0;
  Real z = undefinedName;
end T;

package Interfaces
  partial package Medium
    constant Real[2] reference_X = {0.5, 0.5};
    replaceable function enthalpy
      input Real T;
      input Real X[:] = reference_X;
      output Real h;
    end enthalpy;
    constant Real h_default = enthalpy(300, reference_X);
    constant Integer nX = size(reference_X, 1);
  end Medium;
end Interfaces;
package Air
  extends Interfaces.Medium(reference_X = {0.25, 0.75});
  constant Integer Water = 1;
  constant Real cp = 2;
  constant Real h_twice = 2 * h_default;
  redeclare function enthalpy
    input Real T;
    input Real X[:] = reference_X;
    output Real h;
  algorithm
    h := cp * T * X[Water];
  end enthalpy;
end Air;
model T
  Real h2 = Air.enthalpy(time);
  constant Real h = Air.h_default;
  constant Real h3 = Air.h_twice;
  constant Integer n = Air.nX;
end T;

// Package constants bound to calls of the package's own functions, read
// alone from a model: the function may be declared before or after the
// constant, may read constants declared anywhere in the package and call
// other functions of it; a constant may read such a constant in turn.
package Lib
  package Air
    constant Real cp = 10;
    constant Real h_default = enthalpy(300);
    function enthalpy
      input Real T;
      output Real h;
    algorithm
      h := cp * T + offset();
    end enthalpy;
    function offset
      output Real y;
    algorithm
      y := h0;
    end offset;
    constant Real h0 = 100;
  end Air;
  package Water
    function enthalpy
      input Real T;
      output Real h;
    algorithm
      h := cp * T;
    end enthalpy;
    constant Real h_default = 2 * enthalpy(T0);
    constant Real cp = 4;
    constant Real T0 = 5;
  end Water;
  package Chain
    constant Real k = 3;
    constant Real a = 2 * b;
    constant Real b = f(1);
    function f
      input Real x;
      output Real y;
    algorithm
      y := k * x;
    end f;
  end Chain;
end Lib;
model H
  Real hd = Lib.Air.h_default;
  parameter Real hs = Lib.Air.h_default;
  Real hw = Lib.Water.h_default;
  Real a = Lib.Chain.a;
  Real h2 = Lib.Air.enthalpy(time);
end H;

package Interfaces
  partial package Medium
    replaceable function setState
      input Real T;
      output Real state;
    end setState;
    function enthalpy
      input Real T;
      output Real h;
    algorithm
      h := 2 * setState(T);
    end enthalpy;
  end Medium;
end Interfaces;
package Air
  extends Interfaces.Medium;
  redeclare function setState
    input Real T;
    output Real state;
  algorithm
    state := T + 1;
  end setState;
end Air;
model T
  Real T = time;
  Real h = Air.enthalpy(T);
  constant Real h1 = Air.enthalpy(1);
end T;

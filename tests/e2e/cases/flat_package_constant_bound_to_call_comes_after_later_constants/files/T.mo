// A package constant bound to a call is declared (in the base) before the
// constants the called function reads; the package is reached through a
// local short definition, so its constants are instantiated for lookup.
// The function body reads the values the extends modifier gives, not names
// of package constants.
package Lib
  partial package Base
    constant Real ref = 298.15;
    constant Real h0 = h(ref);
    constant Real cp;
    constant Real T0 = ref;
    function h
      input Real T;
      output Real y;
    algorithm
      y := cp * (T - T0);
    end h;
  end Base;
  package Water
    extends Base(cp = 4184, T0 = 273.15);
  end Water;
  package Oil
    extends Base(cp = 2000);
  end Oil;
end Lib;
model T
  package Medium = Lib.Water;
  package Medium2 = Lib.Oil;
  Real y = Medium.h(time);
  Real z = Medium.h0;
  Real y2 = Medium2.h(time);
  Real z2 = Medium2.h0;
end T;

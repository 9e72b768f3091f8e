// A constant bound to a call is declared before the constants the called
// function reads, one of them bound to a built-in operator (n = size(w, 1))
// and used as the range of a reduction: that one is typed before the call
// is evaluated, so the iterator is an Integer and w[i] a valid subscript.
package Lib
  partial package Base
    constant Real ref = 298.15;
    constant Real h0 = h(ref);
    constant Real cp;
    constant Real T0 = ref;
    constant Real w[:] = {1};
    constant Integer n = size(w, 1);
    function h
      input Real T;
      output Real y;
    algorithm
      y := cp * (T - T0) + sum({w[i] for i in 1:n});
    end h;
  end Base;
  package Water
    extends Base(cp = 4184, T0 = 273.15, w = {2, 3});
  end Water;
end Lib;
model T
  package Medium = Lib.Water;
  Real y = Medium.h(time);
  Real z = Medium.h0;
  Real y2 = Lib.Water.h(2 * time);
end T;

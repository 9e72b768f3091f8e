// Package constants whose bindings lead back to themselves through the
// functions they call have no value: they stay references, and the
// evaluation ends.
package Lib
  package Self
    function f
      input Real x;
      output Real y;
    algorithm
      y := x + c;
    end f;
    constant Real c = f(1);
  end Self;
  package Pair
    function f
      input Real x;
      output Real y;
    algorithm
      y := x + b;
    end f;
    function g
      input Real x;
      output Real y;
    algorithm
      y := 2 * x + a;
    end g;
    constant Real a = f(1);
    constant Real b = g(1);
    constant Real k = 4;
  end Pair;
end Lib;
model C
  Real x = Lib.Self.c;
  Real y = Lib.Pair.a;
  Real z = Lib.Pair.b;
  Real w = Lib.Pair.k;
end C;

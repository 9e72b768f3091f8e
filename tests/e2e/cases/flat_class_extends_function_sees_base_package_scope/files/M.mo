// The class-extends function of Mix names Helpers (and the import H) from
// Mix's own scope; Air, in another package, only inherits it.
package Lib
  package Interfaces
    partial package Base
      replaceable partial function f
        input Real x;
        output Real y;
      end f;
      function g "calls the redeclared f from inside the package"
        input Real x;
        output Real y;
      algorithm
        y := 2 * f(x);
      end g;
      constant Real k = f(2.0);
    end Base;
  end Interfaces;
  package Common
    package Helpers
      function h
        input Real a;
        input Real x;
        output Real y;
      algorithm
        y := a * x + 1;
      end h;
    end Helpers;
    partial package Mix
      import H = Lib.Common.Helpers;
      extends Lib.Interfaces.Base;
      constant Real[:] data;
      redeclare function extends f
      algorithm
        y := {Helpers.h(data[i], x) for i in 1:size(data, 1)} * data + H.h(1, x);
      end f;
    end Mix;
  end Common;
  package Gases
    package Air
      extends Common.Mix(data = {2, 3});
    end Air;
  end Gases;
end Lib;

model M
  package Medium = Lib.Gases.Air;
  Real a = Medium.g(time);
  Real b = Lib.Gases.Air.f(time);
  Real c = Medium.k;
end M;

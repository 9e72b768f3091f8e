// The class-extends function of the model Mix names Helpers from Mix's own
// scope; Air, in another package, only inherits it, and the call stands in
// Base.
package Lib
  package Interfaces
    partial model Base
      replaceable partial function f
        input Real x;
        output Real y;
      end f;
      Real y = f(time);
    end Base;
  end Interfaces;
  package Common
    package Helpers
      function h
        input Real x;
        output Real y;
      algorithm
        y := x + 1;
      end h;
    end Helpers;
    model Mix
      extends Lib.Interfaces.Base;
      redeclare function extends f
      algorithm
        y := Helpers.h(x);
      end f;
    end Mix;
  end Common;
  package Gases
    model Air
      extends Common.Mix;
    end Air;
  end Gases;
end Lib;

model M
  Lib.Gases.Air a;
end M;

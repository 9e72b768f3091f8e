package IH
  constant Real c = 100;
  package Lib
    constant Real d = 1000;
    // g reads k, a constant a component's modifier may change, and the
    // constants around the class; h calls g.
    model Base
      constant Real k = 1;
      function g
        input Real u;
        output Real y;
      algorithm
        y := k*u + d + c;
      end g;
      function h
        input Real u;
        output Real y;
      algorithm
        y := 2*g(u);
      end h;
      Real y = g(time);
      Real z = h(time);
    end Base;
  end Lib;
  model D1
    extends Lib.Base;
  end D1;
  model D2
    extends D1;
    Real v = g(2*time);
  end D2;
  model T
    D2 a;
    D2 b(k = 8);
    Lib.Base f0(k = 3);
  end T;
end IH;

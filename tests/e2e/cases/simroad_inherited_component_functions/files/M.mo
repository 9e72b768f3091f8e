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
  function g1
    input Real u;
    output Real y;
  algorithm
    y := u + 1;
  end g1;
  function g2
    input Real u;
    output Real y;
  algorithm
    y := u*u;
  end g2;
  package P0
    constant Real c = 1;
    function f
      input Real u;
      output Real y;
    algorithm
      y := c*u;
    end f;
  end P0;
  package P1
    constant Real c = 2;
    function f
      input Real u;
      output Real y;
    algorithm
      y := c*u + 10;
    end f;
  end P1;
  // twice and m read classes a component may receive by a redeclaration.
  model RBase
    replaceable function f = g1;
    function twice
      input Real u;
      output Real y;
    algorithm
      y := 2*f(u);
    end twice;
    replaceable package M = P0;
    function m
      input Real u;
      output Real y;
    algorithm
      y := M.f(u);
    end m;
    Real y = twice(3*time);
    Real w = m(time);
  end RBase;
  model RD
    extends RBase;
    Real v = twice(time);
  end RD;
  model R
    RD a;
    RD b(redeclare function f = g2, redeclare package M = P1);
  end R;
end IH;

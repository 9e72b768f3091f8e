package C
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
  model LF
    replaceable function f = g1;
    function twice
      input Real u;
      output Real y;
    algorithm
      y := 2*f(u);
    end twice;
    Real y = twice(3*time);
  end LF;
  model LP
    replaceable package M = P0;
    function twice
      input Real u;
      output Real y;
    algorithm
      y := 2*M.f(u);
    end twice;
    Real y = twice(3*time);
  end LP;
  model LC
    replaceable package M = P0;
    function scale
      input Real u;
      output Real y;
    algorithm
      y := M.c*u;
    end scale;
    Real w = scale(time);
  end LC;
  // f reads k through k2 and calls h; h reads nothing a modifier of p
  // changes, and neither does f.
  model LK
    constant Real k = 1;
    constant Real k2 = 2*k;
    parameter Real p = 1;
    function h
      input Real u;
      output Real y;
    algorithm
      y := 3*u;
    end h;
    function f
      input Real u;
      output Real y;
    algorithm
      y := k2*h(u);
    end f;
    Real y = f(time);
    Real z = h(p*time);
  end LK;
  model Nest
    LK l(k = 4);
  end Nest;
end C;
model T
  C.LF a;
  C.LF b(redeclare function f = C.g2);
  C.LP pa;
  C.LP pb(redeclare package M = C.P1);
  C.LC ca;
  C.LC cb(redeclare package M = C.P1);
  C.LK ka;
  C.LK kb(k = 5);
  C.LK kp(p = 2);
  C.LK kr[2](k = {6, 7});
  C.Nest n;
  C.Nest m(l(k = 8));
end T;

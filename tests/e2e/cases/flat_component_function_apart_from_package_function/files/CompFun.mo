// The function f of component b, changed by b's modifier, and the function
// f of package b are two functions.
package b
  function f
    input Real u;
    output Real y;
  algorithm
    y := 100*u;
  end f;
end b;
model LK
  constant Real k = 1;
  function f
    input Real u;
    output Real y;
  algorithm
    y := k*u;
  end f;
  Real y = f(time);
end LK;
model Other
  Real z = b.f(time);
end Other;
model NM
  LK b(k = 5);
  Other o;
end NM;
// The functions of package Base, called by the component that keeps its
// default, beside those of A, which extends Base with another constant.
package FG
  package Base
    constant Real c = 1;
    function f
      input Real u;
      output Real y;
    algorithm
      y := c*u;
    end f;
    function g
      input Real u;
      output Real y;
    algorithm
      y := f(u) + c;
    end g;
  end Base;
  package A
    extends Base(c = 2);
  end A;
  model Vol
    replaceable package Medium = Base;
    Real z = Medium.f(time);
    Real w = Medium.g(time);
  end Vol;
  model G1
    Vol v1(redeclare package Medium = A);
    Vol v3;
  end G1;
end FG;

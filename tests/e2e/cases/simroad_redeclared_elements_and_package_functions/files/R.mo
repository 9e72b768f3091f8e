// Redeclarations written as elements of an extending class (CE), classes
// made replaceable again by an extends modifier and redeclared further out
// (CR), and the functions of a package beside those of a package extending
// it with a modifier (FG).
package CE
  package PC
    constant Real c = 1;
  end PC;
  package PC5
    extends PC(c = 5);
  end PC5;
  model UsesC
    replaceable package P = PC;
    Real y = P.c*time;
  end UsesC;
  model E
    extends UsesC;
    redeclare package P = PC5;
  end E;
  model Sub
    parameter Real k = 1;
    Real y = k*time;
  end Sub;
  model Sub4
    extends Sub(k = 4);
  end Sub4;
  model Hold
    replaceable model M = Sub;
    M m;
  end Hold;
  model F
    extends Hold;
    redeclare model M = Sub4;
  end F;
  // Replaceable again: a component may redeclare it once more.
  model F2
    extends Hold;
    redeclare replaceable model M = Sub4;
  end F2;
  // A component redeclared by an element of the extending class.
  model HoldC
    replaceable Sub m;
  end HoldC;
  model FC
    extends HoldC;
    redeclare Sub4 m;
  end FC;
  model G
    E e;
    F f;
    F2 f2(redeclare model M = Sub(k = 7));
    F2 f3;
    FC fc;
  end G;
end CE;

package CR
  package PC
    constant Real c = 1;
  end PC;
  package PC5
    extends PC(c = 5);
  end PC5;
  model UsesC
    replaceable package P = PC;
    Real y = P.c*time;
  end UsesC;
  model UsesC3
    extends UsesC(redeclare replaceable package P = PC5);
  end UsesC3;
  model Sub
    parameter Real k = 1;
    Real y = k*time;
  end Sub;
  model Hold
    replaceable model M = Sub;
    M m;
  end Hold;
  model Hold2
    extends Hold(redeclare replaceable model M = Sub(k = 2));
  end Hold2;
  model A
    UsesC3 u3(redeclare package P = PC(c = 6));
    UsesC3 u4;
    Hold2 h(redeclare model M = Sub(k = 3));
    Hold2 h2;
  end A;
end CR;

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
  model VolA = Vol(redeclare package Medium = A);
  model G3
    VolA va;
    Vol v;
  end G3;
end FG;

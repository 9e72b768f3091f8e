// A package redeclared by an extends modifier, and left replaceable, is
// redeclared once more by a model that extends that one: the outer
// redeclaration wins, for the model's own arrays and for the component it
// passes the package on to.
package Lib
  package Base
    constant Integer n = 1;
  end Base;
  package Mix
    extends Base(n = 3);
  end Mix;
end Lib;
model Sub
  replaceable package Medium = Lib.Base;
  parameter Real x[Medium.n] = fill(1, Medium.n);
end Sub;
model Test
  replaceable package Medium = Lib.Base;
  parameter Real x[Medium.n] = fill(2, Medium.n);
  Sub s(redeclare package Medium = Medium, x = x);
end Test;
model Mixed
  extends Test(redeclare replaceable package Medium = Lib.Mix);
end Mixed;
model Again
  extends Mixed(redeclare package Medium = Lib.Base);
  Integer k = Medium.n;
end Again;

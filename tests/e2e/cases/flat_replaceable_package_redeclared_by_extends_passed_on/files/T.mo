// A replaceable package redeclared by an extends modifier is the
// redeclared one for a component that passes it on by its own name
// (redeclare package Medium = Medium), for a short class naming it through
// the extending model, and for a model that extends the extending one again.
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
  extends Test(redeclare package Medium = Lib.Mix);
end Mixed;
model Again
  extends Mixed;
  package M = Mixed.Medium;
  Integer k = M.n;
  Sub t(redeclare package Medium = Medium);
end Again;

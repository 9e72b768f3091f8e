// A function that extends another (directly, or as a redeclared class that
// extends the one it replaces) takes the defaults of the inputs it inherits:
// a later argument given by name lands in its own place, and the inputs in
// front of it get their inherited defaults, or the binding the extends
// clause gives them.
package Lib
  constant Real tolerance = 1e-3;
  partial package Solver
    replaceable partial function f
      input Real x;
      input Real p = 0.5;
      input Real w[:] = fill(0, 0);
      input Real tol = 100 * tolerance;
      output Real y;
    end f;
  end Solver;
  package Sine
    extends Solver;
    redeclare function extends f
    algorithm
      y := x + p + tol;
    end f;
  end Sine;
  function g
    extends Sine.f(p = 2);
  end g;
end Lib;
model I
  Real a = Lib.Sine.f(time, tol = 1);
  Real b = Lib.g(time, w = {1, 2});
end I;

// A replaceable function redeclared in an extends modifier, and through
// two levels of extends: every call calls fb (2x).
package FN
  function fa input Real x; output Real y; algorithm y := x; end fa;
  function fb input Real x; output Real y; algorithm y := 2*x; end fb;
  model F1
    replaceable function f = fa;
    Real y = f(time);
  end F1;
  // y = 2 t.
  model X1 extends F1(redeclare function f = fb); end X1;
  model F2
    replaceable function f = fa;
    parameter Real p = f(3);
    Real z;
  algorithm
    z := f(time);
  end F2;
  // p = 6, z = 2 t.
  model X4 extends F2(redeclare function f = fb); end X4;
  // The redeclaration two levels out, over a base that extends F2.
  model F3 extends F2; end F3;
  model X6 extends F3(redeclare function f = fb); end X6;
  // The redeclaration one level in: in the middle base's extends modifier,
  // and among the middle base's own elements.
  model X10 extends X1; end X10;
  model E2 extends F2; redeclare function f = fb; end E2;
  model E7 extends E2; end E7;
  // All of them at once, as components.
  model All
    X1 a; X4 b; X6 c; X10 d; E7 e;
  end All;
end FN;

// A package whose function stays partial, though it extends its base's
// with an algorithm: calling it is refused, saying why.
package Base
  replaceable partial function f
    input Real u;
    output Real y;
  end f;
end Base;
package Derived
  extends Base;
  redeclare replaceable partial function extends f
  algorithm
    y := 2*u;
  end f;
end Derived;
model PartialCall
  constant Real c = Derived.f(1);
  Real z = c*time;
end PartialCall;

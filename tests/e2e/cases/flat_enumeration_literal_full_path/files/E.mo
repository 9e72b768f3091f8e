// An enumeration literal in the flat model is named by the full path of its
// type, however it was written: through an import, a shorter name seen from
// an enclosing package, or a constant bound to it.
package Lib
  package Choices
    type Ref = enumeration(A, B, C);
  end Choices;
  package Gas
    import Lib.Choices.Ref;
    constant Ref rc = Choices.Ref.B;
    function h
      input Real T;
      input Ref r = rc;
      output Real y;
    algorithm
      y := if r == Ref.B then T else 2*T;
    end h;
  end Gas;
end Lib;
model E
  Real y = Lib.Gas.h(time);
  Real z = Lib.Gas.h(time, Lib.Choices.Ref.C);
  Lib.Choices.Ref e = Lib.Gas.rc;
end E;

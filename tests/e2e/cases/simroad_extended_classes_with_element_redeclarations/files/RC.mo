// Classes whose component is redeclared as an element, extended in turn:
// plainly (HE2), with a modifier of the redeclared component (HE3), and
// redeclared once more where the first redeclaration left it replaceable
// (HR2).
package RC
  model Sub
    parameter Real k = 1;
    Real y = k*time;
  end Sub;
  model Sub4
    extends Sub(k = 4);
  end Sub4;
  model HC
    replaceable Sub m;
    Real z = m.y + 1;
  end HC;
  model HE
    extends HC;
    redeclare Sub4 m;
  end HE;
  model HE2
    extends HE;
  end HE2;
  model HE3
    extends HE(m(k = 6));
  end HE3;
  model HR
    extends HC;
    redeclare replaceable Sub4 m;
  end HR;
  model HR2
    extends HR;
    redeclare Sub m(k = 8);
  end HR2;
  model G
    HE2 he2;
    HE3 he3;
    HR2 hr2;
  end G;
end RC;

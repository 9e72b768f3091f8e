// Classes whose component is redeclared as an element, extended in turn:
// plainly (HE2), with a modifier of the redeclared component (HE3), and
// redeclared once more where the first redeclaration left it replaceable
// (HR2), also where a modifier redeclared it replaceable (HQ2), and given
// its own type again with a new modifier where a modifier left it not
// replaceable (HM2).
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
  model HQ
    extends HC(redeclare replaceable Sub4 m);
  end HQ;
  model HQ2
    extends HQ(redeclare Sub m(k = 8));
  end HQ2;
  model HM
    extends HC(redeclare Sub4 m);
  end HM;
  model HM2
    extends HM(redeclare Sub4 m(k = 7));
  end HM2;
  model G
    HE2 he2;
    HE3 he3;
    HR2 hr2;
    HQ2 hq2;
    HM2 hm2;
  end G;
end RC;

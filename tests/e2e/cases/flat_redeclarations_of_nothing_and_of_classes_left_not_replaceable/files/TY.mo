// Elements written with redeclare that name nothing inherited (a misspelt
// name), refused like the modifiers that name nothing (G1, G2), also where
// the class is extended in turn (F1E); and classes that a redeclaration
// left not replaceable, refused in every form of a further redeclaration
// (NR1, NR2, NR3), while one left replaceable is redeclared again (NRR2).
// Components left not replaceable by a redeclaration in a modifier (CM) or
// as an element (CE): a further one with a new type is refused in every form
// (CM1 to CE3), one with the same type and a new modifier is taken (CMO,
// CEO, and CEQ, which names the type through an import), and one left
// replaceable is redeclared again (CR1).
package TY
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
  model F1
    extends Hold;
    redeclare model MM = Sub4;
  end F1;
  model F1E
    extends F1;
  end F1E;
  model G1
    Hold h(redeclare model MM = Sub4);
  end G1;
  model G2
    extends Hold(redeclare model MM = Sub4);
  end G2;
  model HoldC
    replaceable Sub m;
  end HoldC;
  model F4
    extends HoldC;
    redeclare Sub4 mm;
  end F4;
  model NR
    extends Hold(redeclare model M = Sub4);
  end NR;
  model NR1
    NR n(redeclare model M = Sub);
  end NR1;
  model NR2
    extends NR;
    redeclare model M = Sub;
  end NR2;
  model NR3
    extends NR(redeclare model M = Sub);
  end NR3;
  model NRR
    extends Hold(redeclare replaceable model M = Sub4);
  end NRR;
  model NRR2
    extends NRR;
    redeclare model M = Sub(k = 2);
  end NRR2;
  model CM
    extends HoldC(redeclare Sub4 m);
  end CM;
  model CE
    extends HoldC;
    redeclare Sub4 m;
  end CE;
  model CM1
    extends CM(redeclare Sub m);
  end CM1;
  model CM2
    CM c(redeclare Sub m);
  end CM2;
  model CM3
    extends CM;
    redeclare Sub m;
  end CM3;
  model CE1
    extends CE(redeclare Sub m);
  end CE1;
  model CE2
    CE c(redeclare Sub m);
  end CE2;
  model CE3
    extends CE;
    redeclare Sub m;
  end CE3;
  model CMO
    CM c(redeclare Sub4 m(k = 6));
  end CMO;
  model CEO
    extends CE;
    redeclare Sub4 m(k = 7);
  end CEO;
  model CEQ
    import T = TY;
    extends CE(redeclare T.Sub4 m(k = 9));
  end CEQ;
  model CR
    extends HoldC(redeclare replaceable Sub4 m);
  end CR;
  model CR1
    CR c(redeclare Sub m(k = 8));
  end CR1;
end TY;

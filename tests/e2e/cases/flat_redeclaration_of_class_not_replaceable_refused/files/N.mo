package N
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
  // The element form on a class that is not replaceable.
  model Fixed
    package P = PC;
    Real y = P.c*time;
  end Fixed;
  model E
    extends Fixed;
    redeclare package P = PC5;
  end E;
  // Redeclared by an extends modifier without replaceable, or final: no
  // component redeclares it again.
  model U4
    extends UsesC(redeclare package P = PC5);
  end U4;
  model A1
    U4 u(redeclare package P = PC);
  end A1;
  model U5
    extends UsesC(redeclare final replaceable package P = PC5);
  end U5;
  model A2
    U5 u(redeclare package P = PC);
  end A2;
  // Left replaceable, redeclared further out by an extends modifier.
  model U3
    extends UsesC(redeclare replaceable package P = PC5);
  end U3;
  model U7
    extends U3(redeclare package P = PC(c = 9));
  end U7;
  // A component redeclared by an element, over one not replaceable: with
  // its own type it is taken (FC); with a new type it is refused, as an
  // element (FN) and in an extends modifier (FE).
  model Sub
    parameter Real k = 1;
    Real y = k*time;
  end Sub;
  model HoldC
    Sub m;
  end HoldC;
  model FC
    extends HoldC;
    redeclare Sub m(k = 4);
  end FC;
  model FN
    extends HoldC;
    redeclare Sub4 m;
  end FN;
  model FE
    extends HoldC(redeclare Sub4 m);
  end FE;
  // Components redeclared by a component modifier: a final one, or one
  // that is not replaceable, is refused; a replaceable one is redeclared.
  model Sub4
    extends Sub(k = 4);
  end Sub4;
  model HoldF
    final replaceable Sub m;
  end HoldF;
  model HoldF2
    final Sub m;
  end HoldF2;
  model HoldR
    replaceable Sub m;
  end HoldR;
  model MF
    HoldF h(redeclare Sub4 m);
  end MF;
  model MF2
    HoldF2 h(redeclare Sub4 m);
  end MF2;
  model MN
    HoldC h(redeclare Sub4 m);
  end MN;
  model MR
    HoldR h(redeclare Sub4 m);
  end MR;
  // Classes redeclared by a component modifier: one that is not
  // replaceable, or final, is refused; a replaceable one is redeclared.
  model FixedF
    final replaceable package P = PC;
    Real y = P.c*time;
  end FixedF;
  model MC
    Fixed n(redeclare package P = PC5);
  end MC;
  model MCF
    FixedF n(redeclare package P = PC5);
  end MCF;
  model MCR
    UsesC n(redeclare package P = PC5);
  end MCR;
end N;

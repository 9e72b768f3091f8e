package XO
  connector P
    Real d;
    flow Real f;
  end P;
  model Root
    P port;
    Real total;
  equation
    port.d = 0;
    total = -port.f;
  end Root;
  model Step
    outer Root root;
    model Outer
      P sp;
    end Outer;
    Outer op;
  equation
    connect(op.sp, root.port);
    op.sp.f = 1;
  end Step;
end XO;
model SiblingOuter
  // z names s1 before s1's own turn: s1 is brought up to date first.
  inner XO.Root root;
  Real z = s1.op.sp.d;
  XO.Step s1;
  XO.Step s2;
end SiblingOuter;

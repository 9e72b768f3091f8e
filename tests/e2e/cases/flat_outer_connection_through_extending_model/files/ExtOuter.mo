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
  model Ex
    inner Root root;
    Step s1;
    Step s2;
  end Ex;
end XO;
model ExtOuter
  extends XO.Ex;
end ExtOuter;

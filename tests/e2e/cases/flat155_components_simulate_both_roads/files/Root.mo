// A model with its own inner root, used as a component and as a component
// of a component: the root's port is connected to both steps once.
package X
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
    parameter Real w = 1;
  equation
    connect(op.sp, root.port);
    op.sp.f = w;
  end Step;
  model Ex
    inner Root root;
    Step s1;
    Step s2(w = 2);
  end Ex;
  model T4
    Ex e;
  end T4;
  model T5
    T4 u;
  end T5;
end X;

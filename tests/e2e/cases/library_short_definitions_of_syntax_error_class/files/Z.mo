package Z
  model A = T.Top.Tank;
  model A2 = A;
  model B
    T.Top.Tank t;
  end B;
  model G = T.Top.Good;
  model SB = T.S.Ok;
  model SO
    T.S.Ok o;
  end SO;
  model S1 = U.Top.Inner;
  model L1
    model L = U.Top.Inner;
    L l;
  end L1;
  model R1
    replaceable model R = U.Top.Inner;
    R r;
  end R1;
  model H1
    U.G.Holder h(redeclare model R = U.Top.Inner);
  end H1;
  model E1
    extends U.G.Holder(redeclare model R = U.Top.Inner);
  end E1;
  model E2
    extends S1;
  end E2;
  model K1
    U.Top.Inner i;
  end K1;
  model K2
    extends U.Top.Inner;
  end K2;
  model K3
    import U.Top.*;
    Inner i;
  end K3;
  model K4
    import I = U.Top.Inner;
    I i;
  end K4;
  model K5
    U.Top.Inner i[2];
  end K5;
  model HH
    U.G.Holder h;
  end HH;
  model TT
    U.Top t;
  end TT;
end Z;

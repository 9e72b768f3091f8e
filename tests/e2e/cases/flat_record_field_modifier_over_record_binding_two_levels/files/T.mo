package P0
  record Rec
    Real u;
    Real v = 2;
  end Rec;
  model Base
    Rec r(u = 1);
  end Base;
  model P
    extends Base(r = Rec(u = 7));
  end P;
  model Q
    extends P(r(v = 9));
  end Q;
  model Q3
    extends Q(r(u = 11));
  end Q3;
  model Q2
    extends Q(r = Rec(u = 4));
  end Q2;
  model QU
    extends P(r(u = 9));
  end QU;
  model B1
    extends Base(r(v = 3));
  end B1;
  model PB
    extends B1(r = Rec(u = 5));
  end PB;
  model BA
    Rec r[2];
  end BA;
  model PA
    extends BA(r = {Rec(u = 1), Rec(u = 2)});
  end PA;
  model QA
    extends PA(r(each v = 9));
  end QA;
  package CB
    constant Rec r(u = 1);
  end CB;
  package CP
    extends CB(r = Rec(u = 7));
  end CP;
  package CQ
    extends CP(r(v = 9));
  end CQ;
end P0;
model T
  extends P0.Q;
  P0.Q3 z;
  P0.Q2 y;
  P0.QU q;
  P0.QA s;
  P0.P p(r(v = 4));
  P0.PB b;
  Real a = P0.CQ.r.u;
  Real c = P0.CQ.r.v;
end T;

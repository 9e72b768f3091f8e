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
    extends P(r(v = 9) = Rec(u = 3));
  end Q;
end P0;
model T
  extends P0.Q;
end T;

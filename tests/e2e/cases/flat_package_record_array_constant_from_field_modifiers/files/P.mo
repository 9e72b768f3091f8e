package P
  package Base
    record FC
      String name;
      Real mm;
      Integer n = 7;
    end FC;
    constant FC[2] fc;
    function mm2
      output Real y;
    algorithm
      y := fc[2].mm;
    end mm2;
  end Base;
  constant Base.FC[2] each2(each name = "w", each mm = 0.018);
  constant Base.FC[2] split2(name = {"a", "b"}, mm = {1, 2}, each n = 3);
  package Water
    extends Base(fc = each2);
  end Water;
  package Mixed
    extends Base(fc = split2);
  end Mixed;
end P;
model T
  constant Real direct = P.split2[2].mm;
  constant Integer defaulted = P.each2[2].n;
  parameter String name = P.Mixed.fc[2].name;
  Real viaExtends = P.Water.fc[2].mm;
  Real viaFunction = P.Mixed.mm2();
  Integer each3 = P.Mixed.fc[1].n;
end T;

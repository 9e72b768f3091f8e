package P
  package Base
    replaceable record FC
      String name;
      Real mm;
    end FC;
  end Base;
  package Gas
    extends Base;
    redeclare record extends FC
      Real tc;
      Real tp;
      Boolean has = false;
    end FC;
  end Gas;
  package Data2
    record DR
      Real MM;
    end DR;
    constant DR A(MM = 0.016);
  end Data2;
  package Data
    import P.Data2;
    constant Gas.FC A(name = "A", mm = Data2.A.MM, tc = 190);
    constant Gas.FC B(name = "B", mm = 2, tc = 200, tp = 3, has = true);
  end Data;
  package Mix
    constant Gas.FC[2] fcs = {Data.A, Data.B};
    model M
      Real x = fcs[1].mm * time;
      Real y = fcs[2].tp + fcs[1].tc;
      parameter Boolean h = fcs[1].has or fcs[2].has;
      parameter String n = fcs[1].name + fcs[2].name;
    end M;
  end Mix;
end P;
model T
  extends P.Mix.M;
  Real v = P.Mix.fcs[1].tc;
end T;

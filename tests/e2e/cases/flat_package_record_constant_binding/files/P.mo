package P
  record R
    String name;
    Real a;
    Real b;
  end R;
  record G
    R r;
    Integer c;
  end G;
  package Data
    constant R N2(name = "N2", a = 1.5, b = 2);
    constant R O2(name = "O2", a = 3, b = 4);
    constant G g(r(name = "G", a = 7, b = 8), c = 9);
  end Data;
  package Gas
    constant R data = Data.N2;
    constant R all[2] = {Data.N2, Data.O2};
    constant G h = Data.g;
    model M
      Real x = data.a * time;
      Real y = all[2].b;
      Real z = all[1].a + h.r.b + h.c;
      parameter String n = data.name + all[2].name;
    end M;
  end Gas;
end P;
model T
  extends P.Gas.M;
end T;

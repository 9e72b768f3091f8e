package IM
  package Lib
    package Conv
      function f input Real x; output Real y; algorithm y := x + 273.15; end f;
      constant Real off = 10;
    end Conv;
    package Base constant Real Tmin = 0; constant Real c = 1; end Base;
    package Med
      import C = IM.Lib.Conv;
      extends Base(Tmin = C.f(-1));
    end Med;
    // The same through a qualified import, an unqualified one and an import
    // of the package around the class.
    package MedQ
      import IM.Lib.Conv.f;
      extends Base(Tmin = f(-2));
    end MedQ;
    package MedU
      import IM.Lib.Conv.*;
      extends Base(Tmin = f(-3), c = off);
    end MedU;
    package Outer
      import K = IM.Lib.Conv;
      package MedO extends Base(Tmin = K.f(-4) + K.off); end MedO;
    end Outer;
    // A model's parameter likewise.
    model BaseM parameter Real Tmin = 0; Real y = Tmin*time; end BaseM;
    model MedM
      import C = IM.Lib.Conv;
      extends BaseM(Tmin = C.f(-5));
    end MedM;
    // A constant whose type only the base's scope sees, read by the base's
    // own extends modifier.
    package Named constant String name = "x"; end Named;
    package Gas
      record Data String label; Real a; end Data;
      constant Data n2(label = "N2", a = 2);
      package Nasa
        extends Named(name = data.label);
        constant Data data;
        function g input Real x; output Real y; algorithm y := data.a*x; end g;
      end Nasa;
    end Gas;
  end Lib;
  package My extends Lib.Med(c = 2); end My;
  package MyQ extends Lib.MedQ; end MyQ;
  package MyU extends Lib.MedU; end MyU;
  package MyO extends Lib.Outer.MedO; end MyO;
  package N2 extends Lib.Gas.Nasa(data = Lib.Gas.n2); end N2;
  package MyN2 extends N2; end MyN2;
  model T1 Real y = My.Tmin*time + My.c; end T1;
  model T2
    Real yq = MyQ.Tmin*time;
    Real yu = MyU.Tmin*time + MyU.c;
    Real yo = MyO.Tmin*time;
    Real yg = MyN2.g(time);
  end T2;
  model TS String s = MyN2.name; end TS;
  model T3 extends Lib.MedM; end T3;
  model T4 Lib.MedM m; end T4;
end IM;

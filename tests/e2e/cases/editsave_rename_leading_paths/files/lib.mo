package Lib
  model A
    Real x = 1;
  end A;
  package Sub
    type Len = Real(unit = "m");
    model Base
      Real b = 2;
    end Base;
    model Inner
      Lib.A a;
      Sub.Base s;
    end Inner;
  end Sub;
  model Own
    extends Lib.Sub.Base;
    Sub.Len l = 3;
  end Own;
  Lib.A top;
end Lib;
model Use
  import Lib.Sub.Base;
  import L = Lib;
  type T = Lib.Sub.Len;
  extends Lib.Sub.Base;
  Lib.A a;
  L.A viaAlias;
  Base fromImport;
  T t = 4;
end Use;

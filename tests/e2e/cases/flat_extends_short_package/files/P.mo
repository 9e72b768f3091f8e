package P
  package Base
    model M
      Real x;
    equation
      x = 1;
    end M;
  end Base;
  package Short = Base;
  package Ext
    extends P.Short;
    model N
      extends M;
      Real y = 2;
    end N;
  end Ext;
end P;
model T
  extends P.Ext.N;
end T;

package P
  partial package Base
    constant Integer n = 2;
    constant Real r[n] = fill(1/n, n);
    constant String name = "base";
    replaceable partial model BP
      Real X[n](start = r);
    end BP;
    function f
      input Real u;
      output Real y;
    algorithm
      y := u*r[1] + n;
    end f;
  end Base;
  partial package Mid
    extends Base(n = 3, name = "mid");
    constant Real s = 2*r[1];
  end Mid;
  package Impl
    extends Mid;
    redeclare model extends BP
      Real z = s;
    end BP;
  end Impl;
  package Direct
    extends Base;
  end Direct;
  model M
    package Medium = P.Impl;
    model B2 extends Medium.BP; end B2;
    B2 b;
    Real y = Medium.f(time);
    String nm = Medium.name;
    model D2 extends P.Direct.BP; end D2;
    D2 d;
  end M;
end P;
model M extends P.M; end M;

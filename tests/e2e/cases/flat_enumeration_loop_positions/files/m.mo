package P
  type Level = enumeration(low, mid, high);
  model M
    Real x[3];
    Real y[2];
    Real z[3, 2];
    Real w[Level];
    Integer n[3];
    Integer k[3];
    Integer u[2] = {Integer(e) for e in Level.mid:Level.high};
    Integer t = sum(10 * Integer(e) for e in Level.low:Level.high);
  equation
    for e in Level loop
      x[Integer(e)] = 10 * Integer(e);
    end for;
    for e in Level.mid:Level.high loop
      y[Integer(e) - 1] = Integer(e);
    end for;
    for e in Level, i in 1:2 loop
      z[Integer(e), i] = Integer(e) + i;
    end for;
    for e in Level loop
      w[e] = if Integer(e) > 1 then 1 else 0;
    end for;
  algorithm
    for e in Level loop
      n[Integer(e)] := Integer(e);
    end for;
    for e in Level, i in 1:2 loop
      k[Integer(e)] := i;
    end for;
  end M;
end P;
model Top
  P.M m;
end Top;

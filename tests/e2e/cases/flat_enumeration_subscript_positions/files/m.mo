// An element of an array with an enumeration dimension is named by its
// position, whether the subscript is a written literal or the iterator of
// a loop over the enumeration; a value of the enumeration type stays a
// literal. The same holds for a written literal in a function body.
package P
  type Level = enumeration(low, mid, high);
  function f
    input Real x[Level];
    output Real y;
  algorithm
    y := x[Level.mid];
  end f;
  record R
    Real v;
  end R;
  model M
    parameter Level k = Level.high;
    R q[Level];
    Real x[Level];
    Level c[Level];
    Integer w[Level];
    Real z[Level, 2];
    Boolean r[Level];
    Real b = x[Level.low];
    Real y;
    Real a[Level];
    Real s = f(a);
  equation
    x[Level.mid] = 1.0;
    x[Level.low] = 2.0;
    x[3] = 3.0;
    q[Level.mid].v = 1;
    q[k].v = x[k];
    q[1].v = 0;
    y = x[Level.high];
    for e in Level loop
      c[e] = e;
      r[e] = e == Level.mid;
    end for;
    w[Level.low] = 0;
    for e in Level.mid:Level.high loop
      w[e] = Integer(e);
    end for;
    for e in {Level.high, Level.low} loop
      a[e] = 1;
    end for;
    a[Level.mid] = x[Level.mid];
    for e in Level, j in 1:2 loop
      z[e, j] = j;
    end for;
  end M;
end P;
model Top
  P.M m;
end Top;

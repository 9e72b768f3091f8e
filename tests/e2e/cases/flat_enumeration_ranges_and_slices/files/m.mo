// An enumeration type name is a range over its literals in reductions and
// array constructors, and a subscript over all its elements. Slices by
// literals (a range, an array of literals or the type name) select the
// elements at the literals' positions, also through a record component.
// The constants show the evaluated values.
package P
  type Level = enumeration(low, mid, high);
  function f
    input Level e;
    output Real y;
  algorithm
    y := 10 * Integer(e);
  end f;
  function tail
    input Real x[Level];
    output Real y[2];
  algorithm
    y := x[Level.mid:Level.high];
  end tail;
  record R
    Real v[Level];
  end R;
  model M
    constant Real w[Level] = {1, 2, 4};
    constant Real s = sum(w[e] for e in Level);
    constant Real s2 = sum(w[e] for e in {Level.low, Level.high});
    constant Integer n = sum(Integer(e) for e in Level);
    constant Real p = product(w[e] for e in Level.mid:Level.high);
    constant Real v[3] = {f(e) for e in Level};
    constant Level l[3] = {e for e in Level};
    constant Real h[2] = w[Level.mid:Level.high];
    constant Integer k = size(w, 1);
    R r;
    Real x[Level];
    Real a[2] = x[Level.low:Level.mid];
    Real b[2] = x[{Level.high, Level.low}];
    Real c[3] = x[Level];
    Real d[3] = x[:];
    Real g[3] = {x[e] for e in Level};
    Real t[2] = tail(x);
  equation
    r.v[Level.low] = 1;
    r.v[Level.mid:Level.high] = {2, 3};
    x = r.v;
  end M;
end P;
model Top
  P.M m;
  Real z[2] = m.r.v[P.Level.mid:P.Level.high];
  Real q[3] = {m.x[e] for e in P.Level};
end Top;

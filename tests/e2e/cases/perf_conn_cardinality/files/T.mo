model T
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  model R
    Pin p, n;
    parameter Integer k = cardinality(p) + 2 * cardinality(n);
  equation
    p.v - n.v = p.i;
    p.i + n.i = 0;
  end R;
  R a, aa, b, c;
equation
  connect(a.n, b.p);
  connect(c.p, aa.n);
  connect(a.p, c.n);
end T;

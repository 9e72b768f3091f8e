model T3
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  model R
    Pin p, n;
  equation
    p.v - n.v = p.i;
    p.i + n.i = 0;
  end R;
  R a, b, c;
  Pin e[0], f[0];
  Pin g[2], h[2];
equation
  connect(a.n, b.p);
  connect(a.n, c.p);
  connect(e, f);
  connect(g, h);
end T3;

model C
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  model R
    Pin p, n;
    parameter Real r = 1;
  equation
    p.v - n.v = r * p.i;
    p.i + n.i = 0;
  end R;
  R a, b;
equation
  connect(a.n, b.p);
end C;

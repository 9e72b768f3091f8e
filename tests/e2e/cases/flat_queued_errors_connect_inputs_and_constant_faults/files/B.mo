// Each fault is queued on the way while the flat model is still built: the
// run fails with all of them.
model B
  connector In = input Real;
  block G
    In u;
  end G;
  G g1, g2;
  Real z = time;
  constant Real a = 1 / 0;
  constant Real b = sqrt(-1.0);
  Real x = a + b;
equation
  connect(g1.u, g2.u);
  g1.u = z;
end B;

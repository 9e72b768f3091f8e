model Accepted
  connector RealInput = input Real;
  connector RealOutput = output Real;
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  block Source
    RealOutput y;
  equation
    y = time;
  end Source;
  block Sink
    RealInput u;
  end Sink;
  model M
    parameter Real p = 0;
    Real x;
  equation
    x = p;
  end M;
  function f
    input Real u;
    output Real y;
  protected
    Real t;
  algorithm
    t := u;
    t := t + 1;
    y := t;
  end f;
  Source s;
  Sink k;
  Pin a, b;
  M m(p(start = 1) = 2, x(start = 1), x.fixed = true);
  Real z(start = 1, fixed = true);
  discrete Real d(start = 0);
  Real w = f(z);
equation
  connect(s.y, k.u);
  connect(a.v, b.v);
  a.i = 0;
  a.v = 1;
  der(z) = -z;
  when z < 0.5 then
    d = pre(d) + 1;
    reinit(z, 1);
  end when;
end Accepted;

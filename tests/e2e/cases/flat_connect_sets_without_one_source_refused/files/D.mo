// A connection set of causal connectors holds exactly one source: each set
// with two, and each set of connected inputs with none, is refused.
model D
  connector BIn = input Boolean;
  connector BOut = output Boolean;
  block Src
    BOut y;
  equation
    y = time > 0.5;
  end Src;
  block Sink
    BIn fire;
    Boolean on = fire;
  end Sink;
  block Two
    BIn u;
    Sink a;
    Src s;
  equation
    connect(u, a.fire);
    connect(s.y, a.fire);
  end Two;
  Src s1, s2;
  Sink a, d, e;
  Two t;
equation
  connect(s1.y, a.fire);
  connect(a.fire, s2.y);
  connect(s1.y, t.u);
  connect(d.fire, e.fire);
end D;

// Inputs of components may be connected to each other when their set has
// one source: an output of a component, or an input of the class itself.
model C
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
    Sink a, b;
  equation
    connect(a.fire, b.fire);
    connect(u, a.fire);
  end Two;
  // The connections of a removed conditional component go with it.
  block Amb
    parameter Boolean useInput = false;
    BIn p if useInput;
    Sink k;
  protected
    Src c if not useInput;
    BIn pInt;
  equation
    connect(p, pInt);
    connect(c.y, pInt);
    connect(pInt, k.fire);
  end Amb;
  Src s;
  Sink a, b, c;
  Two t;
  Amb amb;
equation
  connect(a.fire, b.fire);
  connect(b.fire, c.fire);
  connect(s.y, c.fire);
  connect(s.y, t.u);
end C;

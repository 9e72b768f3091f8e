model V
  connector P
    Real v;
    flow Real i;
  end P;
  model R
    P p, n;
  equation
    p.v - n.v = p.i;
    p.i + n.i = 0;
  end R;
  R r1, r2;
  parameter Boolean b = true;
equation
  // A parameter condition chooses its branch: the connection stands.
  if b then
    connect(r1.p, r2.p);
  end if;
  if time > 0.2 then
    r1.n.v = 0;
  else
    connect(r1.n, r2.n);
  end if;
end V;

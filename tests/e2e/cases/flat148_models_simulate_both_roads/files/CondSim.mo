model CondSim
  connector HP
    Real T;
    flow Real Q;
  end HP;
  model R
    parameter Boolean use = false;
    HP hp if use;
    Real x(start = 1, fixed = true);
  equation
    der(x) = -x;
  end R;
  // The connectors of r and hp are both removed: the connection joins nothing.
  model MR
    parameter Boolean use = false;
    parameter Boolean useR = use;
    R r[3](each use = useR);
    HP hp[3] if use;
  equation
    connect(r.hp, hp);
  end MR;
  MR m;
end CondSim;

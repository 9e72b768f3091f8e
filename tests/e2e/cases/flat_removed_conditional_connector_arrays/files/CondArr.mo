model CondArr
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
  // The connectors of r and hp are both removed (m), both present (mt), or
  // only one side is present (mh; mr, whose hp is joined outside).
  model MR
    parameter Boolean use = false;
    parameter Boolean useR = use;
    R r[3](each use = useR);
    HP hp[3] if use;
  equation
    connect(r.hp, hp);
  end MR;
  model Src
    HP p;
  equation
    p.T = time;
  end Src;
  MR m;
  MR mt(use = true);
  MR mh(useR = true);
  MR mr(use = true, useR = false);
  Src s[3];
equation
  connect(mr.hp, s.p);
end CondArr;

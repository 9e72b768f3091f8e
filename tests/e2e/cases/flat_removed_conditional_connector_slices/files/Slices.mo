model Slices
  connector HP
    Real T;
    flow Real Q;
  end HP;
  model R
    parameter Boolean use = false;
    HP hp if use;
  end R;
  model MR
    parameter Boolean use = false;
    R r[3](each use = use);
    HP hp[3] if use;
    HP h2[2] if use;
  equation
    connect(r[1:2].hp, h2);
    for i in 1:3 loop
      connect(r[i].hp, hp[i]);
    end for;
    connect(r[{3}].hp, hp[{3}]);
  end MR;
  MR m;
end Slices;

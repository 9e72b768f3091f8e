// The k-th element of one side is connected to the k-th of the other:
// ranges of either direction and index vectors.
model S
  connector H
    Real T;
    flow Real Q;
  end H;
  model C
    H hp[3];
  end C;
  connector RI = input Real;
  connector RO = output Real;
  block Src
    RO y[3];
  equation
    y = {time, 2*time, 3*time};
  end Src;
  block Snk
    RI u[4];
  end Snk;
  C a, b;
  Src s;
  Snk k;
equation
  connect(a.hp[3:-1:1], b.hp[1:3]);
  connect(s.y[1:2], k.u[2:3]);
  connect(s.y[{3}], k.u[{4}]);
  k.u[1] = 0;
end S;

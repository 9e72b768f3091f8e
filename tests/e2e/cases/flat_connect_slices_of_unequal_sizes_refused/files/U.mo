model U
  connector RI = input Real;
  connector RO = output Real;
  block Src
    RO y[3];
  end Src;
  block Snk
    RI u[4];
  end Snk;
  Src s;
  Snk k;
equation
  connect(s.y[2:3], k.u[{1, 2, 4}]);
end U;

model C11
  connector RealIn = Real;
  connector Sig
    input Real u;
    output Real y;
  end Sig;
  model Block
    input RealIn u;
    Sig s;
  end Block;
  Block b1, b2;
  RealIn x[2];
equation
  connect(b1.s, b2.s);
  connect(b1.u, b2.u);
  connect(b1.u, x);
end C11;

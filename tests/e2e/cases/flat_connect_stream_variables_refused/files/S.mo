model S
  connector F
    Real p;
    flow Real m;
    stream Real h;
  end F;
  model C
    F port;
  equation
    port.p = 1;
    port.h = 1;
  end C;
  model D
    F port;
  equation
    port.m = 2;
    port.h = 3;
  end D;
  C a;
  D b;
equation
  connect(a.port, b.port);
end S;

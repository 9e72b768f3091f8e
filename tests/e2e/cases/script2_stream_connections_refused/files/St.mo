package St
  connector F
    Real p;
    flow Real m;
    stream Real h;
  end F;
  connector G "a stream variable inside a nested connector"
    Real q;
    flow Real n;
    F f;
  end G;
  model Two
    F a;
    F b;
  equation
    connect(a, b);
  end Two;
  model Nested
    G g1;
    G g2;
  equation
    connect(g1, g2);
  end Nested;
  model Arrays
    F ports[2];
    F c;
  equation
    connect(ports[2], c);
  end Arrays;
  model Inner "the connection is inside a component"
    Two t;
  end Inner;
  model Alone "a stream variable in no connection"
    F port;
  equation
    port.p = 1;
    port.m = 2;
    port.h = 3;
  end Alone;
end St;

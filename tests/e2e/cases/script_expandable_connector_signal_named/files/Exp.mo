package Exp
  expandable connector Bus
  end Bus;
  expandable connector DBus
    Real sig;
  end DBus;
  model A
    Modelica.Blocks.Sources.Constant c(k = 1);
    Bus bus;
  equation
    connect(c.y, bus.sig);
  end A;
  model Second "the signal on the left, an element of it"
    Modelica.Blocks.Math.Gain g;
    Bus bus[2];
  equation
    connect(bus[2].sig[1], g.u);
  end Second;
  model Declared "a declared signal connects"
    Modelica.Blocks.Sources.Constant c(k = 2);
    DBus bus;
    Real y;
  equation
    connect(c.y, bus.sig);
    y = bus.sig;
  end Declared;
  model Typo "no expandable connector: the lookup's lines alone"
    Modelica.Blocks.Sources.Constant c(k = 1);
    Modelica.Blocks.Math.Gain g;
  equation
    connect(c.y, g.uu);
  end Typo;
end Exp;

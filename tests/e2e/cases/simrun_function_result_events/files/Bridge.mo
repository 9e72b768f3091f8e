// A bridge of four ideal diodes into a capacitor with a load: at each
// turn-off two diodes in series switch at the same instant.
model Bridge
  import Modelica.Electrical.Analog;
  Analog.Sources.SineVoltage src(V = 12, freqHz = 50);
  Analog.Ideal.IdealDiode d1(Vknee = 0.7), d2(Vknee = 0.7), d3(Vknee = 0.7), d4(Vknee = 0.7);
  Analog.Basic.Resistor r(R = 200);
  Analog.Basic.Capacitor c(C = 470e-6);
  Analog.Basic.Ground g;
equation
  connect(src.n, g.p);
  connect(src.p, d1.p);
  connect(d1.n, r.p);
  connect(src.n, d2.p);
  connect(d2.n, r.p);
  connect(d3.n, src.p);
  connect(d3.p, r.n);
  connect(d4.n, src.n);
  connect(d4.p, r.n);
  connect(c.p, r.p);
  connect(c.n, r.n);
end Bridge;

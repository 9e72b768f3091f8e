model D2
  Modelica.Electrical.Analog.Sources.SineVoltage src(V = -10, freqHz = 1);
  Modelica.Electrical.Analog.Ideal.IdealDiode d1;
  Modelica.Electrical.Analog.Basic.Resistor r1(R = 1);
  Modelica.Electrical.Analog.Basic.Ground g;
equation
  connect(src.p, d1.p);
  connect(d1.n, r1.p);
  connect(r1.n, g.p);
  connect(src.n, g.p);
end D2;

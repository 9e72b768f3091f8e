connector Port
  output Real y;
  input Real u;
end Port;
block Step
  Port inPort[1];
equation
  inPort[1].y = 1.0;
end Step;
block Composite
  Port inPort;
  Step initStep;
equation
  connect(initStep.inPort[1], inPort);
end Composite;
model M
  Composite c;
equation
  c.inPort.u = 2.0;
end M;

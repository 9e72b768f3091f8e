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
  Step initStep, other;
equation
  connect(initStep.inPort[1], inPort);
  connect(other.inPort[1], initStep.inPort[1]);
end Composite;
model M
  Composite c;
  Real x[2];
equation
  c.inPort.u = 2.0;
  x = {1.0, 2.0, 3.0};
end M;

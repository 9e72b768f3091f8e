// Two tanks joined by a pipe share one medium record through their ports.
// The model's own medium has the same field names, so every port field
// ends in the name of a field of the model.
record Medium
  parameter Real rho = 1.0;
end Medium;
connector Port
  parameter Medium medium;
  Real p;
  flow Real q;
end Port;
model Tank
  parameter Medium medium;
  Port port(medium = medium);
  Real v(start = 1.0);
equation
  port.p = v / medium.rho;
  der(v) = port.q;
end Tank;
model Pipe
  parameter Medium medium;
  parameter Real R = 1.0;
  Port a(medium = medium);
  Port b(medium = medium);
equation
  a.q = (a.p - b.p) / R;
  a.q + b.q = 0;
end Pipe;
model Connected
  parameter Medium medium(rho = 2.0);
  parameter Real rhoB = 2.0;
  Tank tankA(medium = medium);
  Pipe pipe(medium = medium);
  Tank tankB(medium(rho = rhoB), v(start = 3.0));
equation
  connect(tankA.port, pipe.a);
  connect(pipe.b, tankB.port);
end Connected;
model Mismatched "the two tanks' media disagree"
  extends Connected(rhoB = 3.0);
end Mismatched;

model PF
  parameter Real M(fixed = false);
  Real u;
initial equation
  M*M = 4;
equation
  u = 1/M + time;
end PF;
model PFState
  Real M;
  Real u;
initial equation
  M*M = 4;
equation
  der(M) = 0;
  u = 1/M + time;
end PFState;
model PFFixed
  parameter Real M(fixed = false);
  Real x(start = 0, fixed = true);
  Real u;
initial equation
  M*M = 4;
equation
  der(x) = 1;
  u = 1/M + x;
end PFFixed;
model PFSingular
  parameter Real M(fixed = false);
  Real u;
initial equation
  M*M = 1;
equation
  u = 1/(M*(M - 1)) + time;
end PFSingular;

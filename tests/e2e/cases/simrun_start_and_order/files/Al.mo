connector RI = input Real;
connector RO = output Real;
block G
  RI u;
  RO y;
algorithm
  y := 2*u;
end G;
block S
  RO y;
equation
  y = 10*time;
end S;
model Al1
  G g;
  S s;
equation
  connect(g.u, s.y);
end Al1;
model Al2
  Real b = 10*time;
  Real a = b;
  Real y;
algorithm
  y := a;
end Al2;
model Al3
  Real x(start = 1, fixed = true);
  Real a = x;
  Real y;
equation
  der(x) = -y;
algorithm
  y := a;
end Al3;
model Al4
  Real ax = 1.0;
  Real y;
algorithm
  y := ax;
  assert(abs(y - 1) < 1e-10, "y is not 1");
end Al4;

model DefaultGivesWay "the state r counts as fixed only by default; s is fixed explicitly"
  Real s(start = 2, fixed = true);
  Real r(start = 0, stateSelect = StateSelect.prefer);
  Real w;
equation
  r = 1 - s;
  w = der(r);
  der(s) = -s;
end DefaultGivesWay;

model InitialEquationGivesWay "the initial equation fixes the state's derivative"
  Real x(start = 1);
  Real v;
initial equation
  v = 0.5;
equation
  der(x) = -x;
  v = der(x);
end InitialEquationGivesWay;

model TwoDefaults "one of the two defaulted states gives way"
  Real x(start = 1);
  Real y(start = 3);
  Real z(start = 4, fixed = true);
equation
  der(x) = -x;
  der(y) = -y;
  z = x + y;
end TwoDefaults;

model Conflicting "two explicit fixed starts over-determine the one state"
  Real x(start = 1, fixed = true);
  Real y(start = 5, fixed = true);
equation
  der(x) = -x;
  y = 2 * x;
end Conflicting;

model Consistent "two explicit fixed starts that agree"
  Real x(start = 1, fixed = true);
  Real y(start = 2, fixed = true);
equation
  der(x) = -x;
  y = 2 * x;
end Consistent;

model PendulumFromRest "index 3: the selection keeps vx and vy, singular at rest"
  parameter Real L = 1, m = 1, g = 9.81;
  Real x(start = 1, fixed = true), y, vx(start = 0, fixed = true), vy, F;
equation
  x ^ 2 + y ^ 2 = L ^ 2;
  der(x) = vx;
  der(y) = vy;
  m * der(vx) = -x * F;
  m * der(vy) = -y * F - m * g;
end PendulumFromRest;

model Follower "x follows s; the second derivatives of both come from index reduction"
  Real s(start = 0, fixed = true);
  Real v(start = 0, fixed = true);
  Real x;
  Real w;
  Real F;
equation
  der(s) = v;
  der(v) = 2;
  x = s + 1;
  der(x) = w;
  der(w) = F;
end Follower;

// A volume whose mass m and energy U are the states, with no start values:
// the sorted equations compute u = U / m, which the start m = 0 does not
// allow; the initial equations fix p and u.
model Volume
  parameter Real V = 0.1;
  parameter Real p0 = 2;
  Real m;
  Real U;
  Real p(start = 1);
  Real u(start = 1);
initial equation
  p = p0;
  u = 3;
equation
  m = V * p;
  U = m * u;
  der(m) = 1;
  der(U) = 2;
end Volume;

// The initial equations themselves ask for m = 0: the run still stops at
// the division.
model EmptyVolume
  Real m;
  Real U;
  Real u(start = 1);
initial equation
  m = 0;
  U = 0;
equation
  U = m * u;
  der(m) = 1;
  der(U) = 1;
end EmptyVolume;

// A port between two enthalpies with a flow of nearly zero (what the
// rounding leaves of a flow that is zero in exact arithmetic): the
// enthalpy h behind it is still solved for, h = hOut.
model NearlyStoppedFlow
  parameter Real hIn = 2e5;
  parameter Real hOut = 6e5;
  Real m_flow;
  Real H;
  Real h;
equation
  m_flow = 1e-15 * (1 + time);
  H = semiLinear(m_flow, h, hIn);
  -H = semiLinear(-m_flow, h, hOut);
end NearlyStoppedFlow;

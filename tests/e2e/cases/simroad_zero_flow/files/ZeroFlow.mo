// A port balance of enthalpy flows: once the mass flow stops, the port's
// enthalpy h no longer enters the equations (the system's Jacobian is
// singular there), while the enthalpy flow H stays determined.
model ZeroFlow
  parameter Real hIn = 2.0;
  parameter Real hOut = 3.0;
  Real m_flow;
  Real H;
  Real h;
  Real E(start = 0.0);
equation
  m_flow = if time < 0.5 then 1.0 - 2.0 * time else 0.0;
  H = semiLinear(m_flow, h, hIn);
  -H = semiLinear(-m_flow, h, hOut);
  der(E) = H;
end ZeroFlow;

model M "a decay"
  parameter Real k = 2 "rate";
  Real x(start=1) "amount";
  Real y "twice";
equation
  der(x) = -k*x;
  y = 2*x;
end M;

model AB
  parameter Real a = 1;
  parameter Real b = 2;
  Real x(start = 0, fixed = true);
equation
  der(x) = a + 10*b;
end AB;

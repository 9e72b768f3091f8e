model Pf
  parameter Real p(fixed=false);
  Real x(start=3, fixed=true);
  Real w;
initial equation
  p = 2*x;
  der(w) = 0;
equation
  der(x) = -p*x/6;
  der(w) = 2 - w;
end Pf;

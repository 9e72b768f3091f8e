model DS
  Real x(start=0, fixed=true);
  Real s = delay(sin(10*time), 0.1);
equation
  der(x) = 1;
end DS;

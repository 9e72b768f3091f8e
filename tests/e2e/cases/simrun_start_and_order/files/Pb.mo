model Pb
  Boolean on;
  Real x;
initial equation
  der(x) = 0;
equation
  on = time < 0.5;
  der(x) = if on then 1 - x else -x;
end Pb;

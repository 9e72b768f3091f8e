model Ns
  Boolean b(start = false);
  Real x;
initial equation
  der(x) = 0;
equation
  b = x > 0.5;
  der(x) = if b then -x else 1 - x;
end Ns;

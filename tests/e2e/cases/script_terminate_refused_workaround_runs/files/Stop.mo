model Stop
  Real x(start = 0, fixed = true);
equation
  der(x) = 10;
  assert(not (x > 5), "done");
end Stop;

model PR
  parameter Real R = 1;
  Real x(start = 1, fixed = true);
equation
  der(x) = -x/R;
  assert(R > 0, "R must be positive");
end PR;

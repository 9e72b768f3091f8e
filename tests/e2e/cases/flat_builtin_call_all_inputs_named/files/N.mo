model N
  // Every input given, by name in any order.
  Real a = semiLinear(z = 2.0, y = time, x = time);
  Real b = sin(x = time);
end N;

model N
  Real a, b;
algorithm
  (a, b) := (time, 1);
end N;

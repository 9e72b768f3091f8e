model S6j
  Real u = 10*time;
  Real y1, y2;
algorithm
  y1 := 2*u;
equation
  y1 = y2;
end S6j;

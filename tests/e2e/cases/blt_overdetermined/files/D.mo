model D
  Real y;
equation
  sin(y) = time;
  cos(y) = time;
end D;

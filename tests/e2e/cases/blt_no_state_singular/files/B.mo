model B
  Real x, y, z;
equation
  der(x) = -x;
  sin(y) = time;
  cos(y) = time;
end B;

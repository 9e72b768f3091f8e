model A
  Real x;
  Real y;
equation
  der(x) = y;
  x = time;
end A;

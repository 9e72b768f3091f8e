model C
  Real x, y;
equation
  der(x) = x*y;
end C;

model RepeatedStart
  Real x(start = 1, start = 2);
equation
  x = time;
end RepeatedStart;

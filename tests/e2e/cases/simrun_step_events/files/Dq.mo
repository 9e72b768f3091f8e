model Dq
  Real x(start = 0, fixed = true);
  Integer p = integer(time * 4);
equation
  der(x) = p;
end Dq;

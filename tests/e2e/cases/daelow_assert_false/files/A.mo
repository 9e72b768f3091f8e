model A
  Real x(start = 1);
equation
  der(x) = -x;
  assert(false, "boom");
end A;

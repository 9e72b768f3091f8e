function h
  input Integer n;
  output Integer y;
algorithm
  y := 2 * n;
end h;
model M "a parameter bound to a call run compiled, then released"
  parameter Integer p = h(2);
  Real x[p];
equation
  x = fill(1.0, p);
end M;

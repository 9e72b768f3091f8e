model Sv
  Real x(start=0, fixed=true);
  Real v[3];
  Integer k;
  Real y;
equation
  der(x) = 1;
  v = {x, 2*x, 3*x};
  k = integer(10*time);
  y = v[mod(k, 3) + 1];
end Sv;

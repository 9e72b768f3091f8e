model A
  Real x(start = 1) = 2;
  R r(a(b = 1));
  Real y = 3;
end A;

model Y
  constant Integer n = -1;
  Real c[1, 1] = identity(n);
end Y;

model Wa "elements given by equations of their own, the array read whole"
  Real b[2, 2];
  Real n[2, 3];
  Real y;
  Real m[2, 2];
equation
  b[1, 1] = time;
  b[1, 2] = 2*time;
  b[2, 1] = 3*time;
  b[2, 2] = 4*time;
  n = [b, {{4}, {4}}];
  y = sum(cat(1, b, {{5, 6}}));
  m = b^2;
end Wa;

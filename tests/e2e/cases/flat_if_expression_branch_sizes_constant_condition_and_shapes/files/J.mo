model J
  Boolean b = time > 0.5;
  // Branches of one size, written as a matrix and as nested vectors.
  Real y[2, 2] = if b then [1, 2; 3, 4] else {{5, 6}, {7, 8}};
  // A constant condition chooses its branch whatever the other's size.
  constant Boolean p = false;
  Real z[3] = if p then {1, 2} else {3, 4, 5};
end J;

model I
  Boolean b = time > 0.5;
  Real x[2];
equation
  x = if b then {1, 2} else {3, 4, 5};
end I;

model Sing
  Real x, y;
equation
  x = 2*time;
  3*x = time + 1;
end Sing;

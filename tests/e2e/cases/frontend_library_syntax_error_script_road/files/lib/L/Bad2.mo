within L;
model Bad2
  Real x = time;
  Real y;
algorithm
  y := x;
  y := y * 3 +;
end Bad2;

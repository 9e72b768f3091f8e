model TA
  Real x[2](start = {1, 2}, each fixed = true);
  Real s[2];
  Real z(start=0, fixed=true);
algorithm
  s := x;
equation
  der(x[1]) = 1;
  der(x[2]) = 0;
  der(z) = s[1];
end TA;

model A
  parameter Integer n = 3;
  Real x[n];
  Real y[n](each start = 0.5);
  Real m[2, 2];
equation
  for i in 1:n loop
    x[i] = i * time;
  end for;
  for i in 1:n loop
    der(y[i]) = x[i] - y[i];
  end for;
  m = [1, 2; 3, 4];
end A;

function twice
  input Real t;
  output Real y[2];
algorithm
  y := {t, 2*t};
end twice;

// Arrays joined by cat in equations, along either dimension, beside other
// terms and into a matrix of a parameter's rows; a join holding the result
// of a function stays one array equation.
model Joins
  Real X[2, 2](start = {{1, 0}, {0, 1}}, each fixed = true);
  Real Z[2, 2](start = {{1, 0}, {0, 1}}, each fixed = true);
  Real v[3](each start = 0, each fixed = true);
  Real w[3];
  parameter Real P[1, 2] = {{1, 2}};
  Real Y[3, 2];
  Real q[3];
equation
  der(X) = -cat(1, X[2:2, :], X[1:1, :]);
  der(Z) = -cat(2, Z[:, 2:2], Z[:, 1:1]);
  der(v) = -v + cat(1, {1}, {time, 2*time});
  w = cat(1, v[1:2], {time});
  Y = cat(1, P, X);
  q = cat(1, {time}, twice(time));
end Joins;

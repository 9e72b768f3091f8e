function twice
  input Real t;
  output Real y[2];
algorithm
  y := {t, 2*t};
end twice;

// Arrays joined by cat in equations, along any dimension, beside other
// terms, into a matrix of a parameter's rows and into a whole 3-dimensional
// unknown; a join holding the result of a function stays one array
// equation.
model Joins
  Real X[2, 2](start = {{1, 0}, {0, 1}}, each fixed = true);
  Real Z[2, 2](start = {{1, 0}, {0, 1}}, each fixed = true);
  Real v[3](each start = 0, each fixed = true);
  Real w[3];
  parameter Real P[1, 2] = {{1, 2}};
  Real Y[3, 2];
  Real q[3];
  Real a3[2, 2, 1];
  Real c3[2, 2, 2];
equation
  for i in 1:2, j in 1:2 loop
    a3[i, j, 1] = i + 10*j + time;
  end for;
  c3 = cat(3, a3, a3);
  der(X) = -cat(1, X[2:2, :], X[1:1, :]);
  der(Z) = -cat(2, Z[:, 2:2], Z[:, 1:1]);
  der(v) = -v + cat(1, {1}, {time, 2*time});
  w = cat(1, v[1:2], {time});
  Y = cat(1, P, X);
  q = cat(1, {time}, twice(time));
end Joins;

function f
  input Real u[:];
  input Integer n;
  output Real y[size(u, 1)];
  output Integer m[n, 2];
  output Real v[size(u, 1) + 1];
algorithm
  y := u .* ones(size(u, 1));
  m := zeros(n, 2);
  v := fill(u[1], size(u, 1) + 1);
end f;
model FillRun
  Real x[3];
  Integer k[2, 2];
  Real w[4];
  Real z[2];
  Integer j[1, 2];
  Real q[3];
equation
  (x, k, w) = f({1, 2, 3}, 2);
  (z, j, q) = f({time, 2 * time}, 1);
end FillRun;

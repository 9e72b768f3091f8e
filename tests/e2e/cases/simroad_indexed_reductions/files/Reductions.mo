// Sums and products whose body reads variables through the iterator: a
// record's array field, an array of models (in an equation and in a
// parameter's binding) and a plain array.
record R
  Real X[3];
end R;
model Sub
  parameter Real k = 1;
  Real x;
end Sub;
model Reductions
  R r;
  Sub s[3](k = {1, 2, 4});
  parameter Real q = sum(s[j].k for j in 1:3) "a parameter's binding";
  parameter Real w[3] = {1, 2, 3};
  Real v[3];
  Real y = sum(r.X[j] * w[j] for j in 1:3);
  Real z = sum(s[j].x * w[j] for j in 1:3);
  Real p = product(v[k] for k in 1:2:3);
equation
  r.X = {time, 2 * time, 3};
  for i in 1:3 loop
    s[i].x = i * time;
  end for;
  v = {1 + time, 5, 2};
end Reductions;

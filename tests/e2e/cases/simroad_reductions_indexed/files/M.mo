// Reductions over the elements of a model array variable read with the
// iterator, in every function of the model file (the initial residuals
// too): the same values on both roads, max = 4 and sum = 20 at the end.
model M
  Real x[3](each start = 1);
  Real m;
  Real s;
equation
  for i in 1:3 loop
    der(x[i]) = i;
  end for;
  m = max(x[i] for i in 1:3);
  s = sum(x[i] * i for i in 1:3);
end M;

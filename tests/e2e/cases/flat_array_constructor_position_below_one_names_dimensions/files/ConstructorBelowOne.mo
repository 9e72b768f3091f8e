model ConstructorBelowOne
  // The second element reads x[0]; the message gives the sizes of x.
  Real x[2] = {1, 2};
  Real y[2] = {x[i] for i in {1, 0}};
end ConstructorBelowOne;

model BindingBelowOne
  constant Integer n = 3;
  Real x[3] = {1, 2, 3};
  Real y = x[n - 3];
end BindingBelowOne;

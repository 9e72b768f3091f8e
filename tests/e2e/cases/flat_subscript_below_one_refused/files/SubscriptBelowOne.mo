model SubscriptBelowOne
  function first
    input Real x[:];
    output Real y;
  algorithm
    y := x[0];
  end first;
  Real a[2] = {1, 2};
  Real y = first(a);
end SubscriptBelowOne;

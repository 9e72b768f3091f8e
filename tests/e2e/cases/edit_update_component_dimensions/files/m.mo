model M
  Real k[3] = {1, 2, 3};
  parameter Real[2] w[3](each start = 1) = fill(0.5, 3, 2);
protected
  Integer n[2] = {4, 5};
end M;

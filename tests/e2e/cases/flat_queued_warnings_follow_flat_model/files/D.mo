model D
  Real r[2](start = 1.0) = {time, 2*time};
  parameter Real p[2](min = 0) = {1, 2};
end D;

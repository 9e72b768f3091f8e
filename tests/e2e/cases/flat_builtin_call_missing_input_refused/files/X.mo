model X
  Real a = semiLinear(y = time, z = 2.0);
end X;

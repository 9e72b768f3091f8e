model Pk
  Integer k(start = 2);
  Real z;
initial equation
  der(z) = 0;
equation
  k = if time > 0.5 then 3 else 1;
  der(z) = k - z;
end Pk;

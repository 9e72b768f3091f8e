function gen
  input Integer n;
  output Real t[n];
algorithm
  for i in 1:n loop
    t[i] := i;
  end for;
end gen;
model Mis
  parameter Real z[2] = gen(3);
end Mis;

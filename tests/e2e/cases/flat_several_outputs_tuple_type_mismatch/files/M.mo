function label
  input Real x;
  output Real y;
  output String s;
algorithm
  y := x;
  s := "x";
end label;
model M
  Real a, b;
equation
  (a, b) = label(time);
end M;

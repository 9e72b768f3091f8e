function shifted
  input Real t;
  output Real y[2];
algorithm
  y := {t + 1, 2*t + 3};
end shifted;

// Initial array equations that call functions with array results stay
// initial equations, one for each element.
model InitialJoins
  Real x[2];
  Real z[2];
initial equation
  x = cat(1, {time + 1}, {2*x[1]});
  z = shifted(time);
equation
  der(x) = -x;
  der(z) = -z;
end InitialJoins;

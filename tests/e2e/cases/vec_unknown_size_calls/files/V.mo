// Inside a function the size of an input v[:] is known only when it runs:
// abs(v) is the array of abs(v[i]) for i in 1:size(v, 1), and max and sum of
// it reduce over that range, evaluated at compile time for constants.
function amax "Largest magnitude"
  input Real v[:];
  output Real r;
algorithm
  r := max(abs(v));
end amax;

function l1 "Sum of magnitudes"
  input Real v[:];
  output Real r;
algorithm
  r := sum(abs(v));
end l1;

model V
  constant Real a = amax({2, -4, -2, -1});
  constant Real b = l1({2, -4, -2, -1});
  Real y = amax({time, -2 * time});
end V;

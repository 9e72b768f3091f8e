// A function that calls itself without end, evaluated at translation time:
// the evaluation is given up with one warning naming the function, and the
// translation goes on with the call unevaluated.
function f
  input Integer n;
  output Integer y;
algorithm
  y := f(n + 1);
end f;

model T
  constant Integer k = f(1);
  Real x = k;
end T;

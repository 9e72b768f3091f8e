// A function whose input's default calls the function itself needs its own
// type to build its type: the recursion is refused with a message naming the
// function, not followed until the stack is gone.
function f
  input Integer n;
  input Integer m = f(n + 1);
  output Integer y;
algorithm
  y := m;
end f;

model R
  constant Integer k = f(1);
end R;

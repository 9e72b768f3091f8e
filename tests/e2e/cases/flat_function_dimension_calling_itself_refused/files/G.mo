// A protected array of a function sized by a call of the function itself.
function g
  input Integer n;
  output Integer y;
protected
  Integer a[g(n + 1)];
algorithm
  y := n;
end g;

model G
  constant Integer l = g(1);
end G;

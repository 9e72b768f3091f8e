// A field bound to parts that the modifier gives element by element has no
// one value where the element is not known: k is no parameter.
record R Integer n = 1; Integer g = n; end R;
model T
  parameter R arr[2](n = {1, 2});
  Integer k = 2;
  Real y[arr[k].g];
end T;

// A field bound to another field that the modifier of an array of records
// gives each element is not read from the first element: arr[2].g is not 1.
record R constant Integer n = 1; Integer g = n; end R;
model T
  parameter R arr[2](n = {1, 2});
  Real y[arr[2].g];
end T;

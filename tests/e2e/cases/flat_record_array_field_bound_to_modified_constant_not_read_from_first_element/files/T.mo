// A field bound to another field that the modifier of an array of records
// gives each element is that element's own: arr[2].g is 2, not the first
// element's 1, also where the field read is a constant.
record R constant Integer n = 1; Integer g = n; end R;
model T
  parameter R arr[2](n = {1, 2});
  Real y[arr[2].g];
  Real z[arr[1].g];
end T;

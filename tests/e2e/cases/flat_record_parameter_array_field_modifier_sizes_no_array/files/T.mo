// The elements of a parameter record array modified field by field share
// one set of fields in the environment, whose bindings are those of one
// element: read through it, arr[2].g would take arr[1]'s value. Without the
// value of the whole array such a field sizes no array.
record S Integer g = 3; end S;
model T
  parameter S arr[2](g = {1, 2});
  Real v[arr[2].g];
end T;

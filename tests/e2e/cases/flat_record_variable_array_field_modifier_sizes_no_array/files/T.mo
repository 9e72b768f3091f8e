// The fields of an array of records that is no parameter are variables:
// the modifier that gives one element's field is no parameter value.
record S Integer g = 3; end S;
model T
  S arr[2](g = {1, 2});
  Real v[arr[2].g];
end T;

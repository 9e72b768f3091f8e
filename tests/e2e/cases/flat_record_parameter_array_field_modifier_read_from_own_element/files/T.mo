// A field that the modifier of a parameter record array does not give,
// bound to a field that differs between elements, is read from the element
// named: arr[2].g is integer(arr[2].x), not arr[1]'s value.
record S
  Real x = 1.0;
  Integer g = integer(x);
end S;
model T
  parameter S arr[2](x = {1, 2});
  Real v[arr[2].g];
end T;

// A field that the modifier of a parameter record array does not give is
// read through the fields the elements share, whose binding is that of one
// element: here it depends on a field that differs between elements, so
// arr[2].g sizes no array rather than taking arr[1]'s value.
record S
  Real x = 1.0;
  Integer g = integer(x);
end S;
model T
  parameter S arr[2](x = {1, 2});
  Real v[arr[2].g];
end T;

// Two fields of a record array bound to each other: reading one element's
// field ends with the report, without following the two round and round.
record R Integer g = h; Integer h = g; end R;
model T
  parameter R arr[2](each g = 1);
  Real x[arr[2].h];
  parameter R brr[2];
  Real y[brr[2].h];
end T;

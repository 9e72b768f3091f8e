model U
  // A range naming an earlier iterator of the same reduction would see that
  // iterator once nested; the form is refused with a message.
  parameter Real a[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  Real s = sum(a[i, j] for i in 1:2, j in 1:i);
end U;

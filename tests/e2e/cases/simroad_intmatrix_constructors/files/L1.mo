function fz
  input Integer n;
  output Integer s;
protected
  Integer A[3, 2];
algorithm
  A := fill(0, 3, 2);
  A[2, 1] := n;
  s := sum(A);
end fz;
model L1
  Real y = fz(4) * time;
  Integer k = fz(integer(3*time));
end L1;

// Slices and reduction ranges bounded by a discrete Integer without a start
// value: each is read after i's own equation, at i's value.
model S1
  Integer i = if time < 0.5 then 1 else 3;
  Real x[5] = {1, 2, 3, 4, 5}*(1 + time);
  Real s1 = sum(x[i:i + 1]);
  Real s3 = min(x[i:end]);
  Real s4 = sum(x[j] for j in i:i + 1);
  Real z[2] = x[i:i + 1];
end S1;

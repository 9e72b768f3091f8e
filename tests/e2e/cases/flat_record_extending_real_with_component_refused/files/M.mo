record R
  extends Real;
  Real z;
end R;
model T
  R r;
end T;

type V
  extends Real(unit = "V");
  Real z;
end V;
model T
  V v;
end T;

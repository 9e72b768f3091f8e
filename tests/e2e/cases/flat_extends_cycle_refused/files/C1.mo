model A
  extends B;
  Real x;
end A;
model B
  extends A;
  Real y;
end B;

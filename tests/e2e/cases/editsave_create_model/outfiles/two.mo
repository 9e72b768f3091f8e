model A
  Real x = 1;
end A;
model B
  A a;
  Real y = 2;
end B;

model B
  A a;
end B;
model A
  B b;
  Real x = 1;
end A;

within Lib2.Sub;
model X
  Real y = g;
  Lib2.A a2;
end X;


within Lib.Sub;
model X
  Real y = g;
  Lib.A a2;
end X;

within Lib.Sub2;
model X
  Real y = g;
  Lib.A a2;
end X;


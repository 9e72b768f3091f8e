within P;
model B Real y = 3; end B;

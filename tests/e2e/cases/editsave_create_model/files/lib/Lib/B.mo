within Lib;
model B
  A a(k = 3);
  Real v = a.x;
end B;

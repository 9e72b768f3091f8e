model X
  Real c[2] = cross({1, 2}, {3, 4});
end X;

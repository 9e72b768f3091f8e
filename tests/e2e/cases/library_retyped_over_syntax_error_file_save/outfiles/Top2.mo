model Top
  Real z = 3;
end Top;


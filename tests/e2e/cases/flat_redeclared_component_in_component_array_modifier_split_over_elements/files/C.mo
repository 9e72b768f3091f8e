model S
  replaceable Real x = 1;
  Real y = 2;
end S;
model V
  replaceable Real x[2] = {1, 1};
end V;
model W
  S s;
end W;
model T
  // Without each, the redeclared component's modifier is split over the
  // elements like any other; with each, every element takes it whole.
  S s2[2](redeclare Real x = {5, 6});
  S s3[2](redeclare each Real x = 5);
  S s7[2](redeclare Real x = {5, 6}, y = {8, 9});
  S s8[2, 2](redeclare Real x = {{1, 2}, {3, 4}});
  S s9[2](redeclare Real x(start = {3, 4}) = {0, 1});
  V v1[2](redeclare Real x[2] = {{1, 2}, {3, 4}});
  V v2[2](redeclare each Real x[2] = {5, 6});
  W w[2](s(redeclare Real x = {10, 11}));
  S s0[2];
end T;

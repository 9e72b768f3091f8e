// Modifiers of arrays of components whose bindings fit: one part per
// element over two dimensions, a field that is an array itself, each, a
// nested start value, and an empty array (whose modifier is not checked).
model A parameter Real k[2] = {0,0}; parameter Real s = 0; end A;
model M
  A d[2](s(start={1,2}) = {3,4});
  A e[2, 2](s={{1,2},{3,4}});
  A g[2](k={{1,2},{3,4}});
  A h[0](s={1});
  A i[2](each k={1,2});
end M;

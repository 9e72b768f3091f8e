// Only the outermost reference reports: each subscript's own messages stay
// inside the reference it indexes.
model T
  Integer v[2] = {1, 2};
  Integer y = v[v[v[undefinedName]]];
end T;

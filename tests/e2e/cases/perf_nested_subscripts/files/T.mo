model T
  Integer v[2] = {1, 2};
  Integer y = v[v[v[1]]];
end T;

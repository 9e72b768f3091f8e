model MBase
  parameter Real j[3] = {1, 1, 1};
end MBase;
model T
  Integer v = 2;
  MBase b(j[v] = 5);
end T;

model MBase
  parameter Real j[3] = {1, 1, 1};
end MBase;
model M
  Integer v = 2;
  extends MBase(j[v] = 5);
end M;
model T
  M m;
end T;

model MBase
  parameter Real j[3] = {1, 1, 1};
end MBase;
model T
  Integer v = 2;
  model M
    extends MBase(j[v] = 5);
  end M;
  M m;
end T;

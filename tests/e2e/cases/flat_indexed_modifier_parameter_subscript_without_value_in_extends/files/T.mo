model MBase
  parameter Real j[3] = {1, 1, 1};
end MBase;
model M
  parameter Integer p;
  extends MBase(j[p] = 5);
end M;
model T
  M m;
end T;

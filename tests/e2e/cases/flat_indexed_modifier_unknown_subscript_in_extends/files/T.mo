model MBase
  parameter Real j[3] = {1, 1, 1};
end MBase;
model T
  model M
    extends MBase(j[nosuch] = 5);
  end M;
  M m;
end T;

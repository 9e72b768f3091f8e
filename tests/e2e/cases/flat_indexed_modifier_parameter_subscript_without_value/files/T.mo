model MBase
  parameter Real j[3] = {1, 1, 1};
end MBase;
model T
  parameter Integer p;
  MBase b(j[p] = 5);
end T;

record R
  Real y = 0;
end R;
model MBase
  parameter Real j[3] = {1, 1, 1};
  parameter Real w[2, 2] = {{1, 1}, {1, 1}};
  parameter R r[3];
end MBase;
model M
  constant Integer kc = 2;
  parameter Integer k = 3;
  parameter Real own = 5;
  extends MBase(j[kc] = own, j[k] = 6, j[1] = 4, w[kc, k - 2] = 7, r[kc + 1].y = 8);
end M;
model N
  constant Integer n = 1;
  extends M(j[n] = 9);
end N;
model T
  parameter Integer p = 2;
  constant Integer c = 3;
  M m;
  N n;
  MBase b(j[p] = 10, r[c].y = 11, r[p - 1].y = 12);
end T;

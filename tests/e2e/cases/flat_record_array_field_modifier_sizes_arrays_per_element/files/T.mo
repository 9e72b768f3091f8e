// Each element of an array of records modified field by field has its own
// part of the modifier as its field's binding: the field of one element
// sizes arrays by that element's value, not by the first element's.
record S
  Integer g = 3;
  Real x = 1.0;
end S;
record W
  S e[2];
end W;
record Q
  parameter Integer g = 3;
end Q;
model C
  parameter Integer p = 3;
end C;
model H
  parameter Integer k = 2;
  parameter S h[2](g = {1, k});
  Real y[h[2].g];
end H;
model T
  parameter Integer n = 2;
  parameter S arr[2](g = {1, 2});
  Real v2[arr[2].g];
  Real v1[arr[1].g];
  parameter S ea[2](each g = 4);
  Real e4[ea[2].g];
  parameter S pa[2](g = {1, n}, x = {1, 2});
  Real p2[pa[2].g];
  Real r2[integer(pa[2].x)];
  parameter S ma[2, 2](g = {{1, 2}, {3, 1}});
  Real m3[ma[2, 1].g];
  parameter W w(e(g = {5, 1}));
  Real w1[w.e[2].g];
  Q qa[2](g = {7, 2});
  Real q2[qa[2].g];
  C c[2](p = {4, 1});
  Real c1[c[2].p];
  H hh;
  Real before[late[2].g];
  parameter S late[2](g = {1, 2});
end T;

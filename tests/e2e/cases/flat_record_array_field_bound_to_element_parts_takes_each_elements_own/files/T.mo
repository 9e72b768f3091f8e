// A field whose binding reads other parts of its record takes, in each
// element of an array of records, that element's own parts: those the
// array's modifier gives element by element, with each, through a class
// modifier or an extends modifier, in a nested array, two dimensions, a
// part of a part, and beside a constant of a package.
package P constant Integer c = 1; end P;
record R Integer n = 1; Integer g = n; Integer h = n + P.c; end R;
record R2 = R(n = 5);
record R3 extends R(g = 2 * n); end R3;
record W R e[2]; end W;
record Q R s; Integer k = s.n + 1; end Q;
model T
  parameter R arr[2](n = {1, 2});
  Real y1[arr[1].g];  // 1
  Real y2[arr[2].g];  // 2
  Real y3[arr[2].h];  // 3
  parameter R ea[2](each n = 3);
  Real ye[ea[2].h];  // 4
  parameter R2 ca[2];
  Real yc[ca[2].g];  // 5
  parameter R2 cm[2](n = {1, 4});
  Real ym[cm[2].h];  // 5
  parameter R3 xa[2](n = {1, 3});
  Real yx[xa[2].g];  // 6
  parameter W w(e(n = {1, 2}));
  Real yw[w.e[2].h];  // 3
  parameter R m[2, 2](n = {{1, 2}, {3, 4}});
  Real y21[m[2, 1].g];  // 3
  parameter Q qa[2](s(n = {1, 2}));
  Real yq[qa[2].s.g];  // 2
  Real yk[qa[2].k];  // 3
  parameter Real p = 2;
  parameter R pa[2](n = {1, integer(p)});
  Real yp[pa[2].g];  // 2
end T;

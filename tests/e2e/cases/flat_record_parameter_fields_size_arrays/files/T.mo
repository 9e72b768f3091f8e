// A field of a parameter record is a parameter, at any depth and in any
// element of a record array, so it sizes arrays however the record got its
// value: a field modifier, the class default, a binding to the constructor
// (named, from another parameter, or positional). A field declared constant
// or parameter keeps that in a record variable.
record A Integer f = 2; end A;
record S A a; Integer g = 3; end S;
record P parameter Integer p = 2; constant Integer c = 1; end P;
model T
  parameter Integer n = 5;
  parameter S m(g = 4);
  parameter S d;
  parameter S b = S(a = A(f = n), g = 1);
  parameter S pos = S(A(3), 2);
  parameter S arr[2] = {S(a = A(), g = 1), S(a = A(f = 6), g = 2)};
  P v;
  parameter Integer q = m.a.f + arr[1].g;
  Real yq[q];
  Real ym[m.g];
  Real yd[d.a.f];
  Real yb[b.a.f];
  Real yp[pos.g];
  Real ya[arr[2].a.f];
  Real yc[v.c + v.p];
equation
  ym = ones(m.g);
  yd = ones(d.a.f);
  yb = ones(b.a.f);
  yp = ones(pos.g);
  ya = ones(arr[2].a.f);
  yc = ones(v.c + v.p);
  yq = ones(q);
end T;

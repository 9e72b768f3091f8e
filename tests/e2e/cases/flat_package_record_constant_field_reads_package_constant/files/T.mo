// A record constant of a package whose record type, declared in the package,
// has a field bound to a constant of the package: read through the record
// constant, which instantiates the package for that constant alone, the
// package's constant comes along, and the reader's constant of the same
// name does not stand in. Also for an element of a record array constant,
// a record constant with a modifier, and a package extended with a modifier.
package P
  constant Integer nc = 2;
  record R
    Real arr[2] = {nc, 1};
  end R;
  constant R rec;
  constant R recs[2];
  constant R rec3 = R(arr = {nc + 2, 1});
end P;
package P2
  extends P(nc = 3);
end P2;
model T
  constant Integer nc = 7;
  Real a[integer(P.rec.arr[1])];
  Real b[integer(P2.rec.arr[1])];
  Real d[integer(P.recs[2].arr[1])];
  Real e[integer(P.rec3.arr[1])];
  Real f = P.rec.arr[1];
end T;

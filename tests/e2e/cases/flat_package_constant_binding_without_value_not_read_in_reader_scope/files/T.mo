// A reader that declares a constant of the same name as the one a package
// constant's binding reads does not lend it its own: the package's has no
// value, so neither the dimensions nor the modifier get one.
package Outer
  package P
    constant Real nc;
    constant Real arr[2] = {nc, 1};
    constant Real b = nc;
  end P;
end Outer;
model M
  parameter Integer n = 1;
  Real v[n];
end M;
model T
  constant Integer nc = 3;
  Real a[integer(Outer.P.arr[1])];
  Real b[integer(Outer.P.b)];
  M m(n = integer(Outer.P.arr[1]));
end T;

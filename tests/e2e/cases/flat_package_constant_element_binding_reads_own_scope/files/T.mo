// Elements of package constants bound to arrays that read other constants
// take their values from the scope the binding was written in, also where
// the reader declares constants of the same names: by a constant index or
// one read from another constant, through a nested package, from a constant
// of an enclosing package, through a package extended with a modifier, and
// in a component modifier.
package Outer
  constant Integer m = 4;
  package P
    constant Integer nc = 2;
    constant Integer k = 2;
    constant Real arr[2] = {nc, 1};
    constant Real brr[2] = {nc, m};
    package Q
      constant Real arr[2] = {nc + 1, 1};
    end Q;
  end P;
  package P2
    extends P(nc = 3);
  end P2;
end Outer;
model M
  parameter Integer n = 1;
  Real v[n];
end M;
model T
  constant Integer nc = 7;
  constant Integer m = 7;
  constant Integer k = 1;
  Real a[integer(Outer.P.arr[1])];
  Real b[integer(Outer.P.arr[2])];
  Real c[integer(Outer.P.brr[Outer.P.k])];
  Real d[integer(Outer.P.Q.arr[1])];
  Real e[integer(Outer.P2.arr[1])];
  Real f[integer(Outer.P2.Q.arr[1])];
  M g(n = integer(Outer.P.arr[1]));
  Real h = Outer.P.arr[1] + Outer.P2.arr[1];
end T;

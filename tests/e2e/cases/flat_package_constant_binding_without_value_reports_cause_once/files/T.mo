// An element of a package constant whose binding reads a constant without a
// value: the binding is evaluated in the package, where the cause is named
// once; the reader's scope, which has no such name, is not searched for it.
package P
  constant Real nc;
  constant Real arr[2] = {nc, 1};
end P;
model T
  Real v[integer(P.arr[1])];
equation
  v = ones(size(v, 1));
end T;

// An element of a package constant whose binding reads a constant without a
// value: the whole binding is evaluated before the element is picked, so
// the element has no value even where it does not read the constant. The
// model, which would read a name no flat model declares, fails with the
// cause.
package P
  constant Real nc;
  constant Real arr[2] = {nc, 1};
end P;
model T
  Real z = P.arr[2];
end T;

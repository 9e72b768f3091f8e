// A dimension that reads a constant without a value is reported by that
// cause alone: no message that the dimension is no integer expression.
package P
  constant Integer ni;
end P;
model T
  Real b[P.ni + 1];
end T;

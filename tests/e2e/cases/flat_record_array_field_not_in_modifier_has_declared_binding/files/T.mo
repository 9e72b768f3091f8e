// A field that the modifier of an array of records does not give has its
// declared binding (or the one its class's declaration modifies it to) in
// every element, so it sizes arrays also where the record is a parameter
// and the field is not declared one.
record R Integer g = 2; Real x; end R;
record R2 = R(g = 3);
record R3 extends R(g = 4); end R3;
record W R e[2]; end W;
model T
  parameter R arr[2](x = {1, 2});
  Real y[arr[2].g];
  parameter R2 b[2](x = {1, 2});
  Real yb[b[2].g];
  parameter R3 c[2](x = {1, 2});
  Real yc[c[1].g];
  parameter R d[2];
  Real yd[d[2].g];
  parameter W w(e(x = {1, 2}));
  Real yw[w.e[2].g];
end T;

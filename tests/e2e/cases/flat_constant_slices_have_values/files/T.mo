// Slices and whole dimensions of constants have values element by element:
// they are not missing values of the constants, and a package constant's
// slice does not stay a name that the flat model does not declare.
package Base
  constant Integer nX = 3;
  constant Integer nXi = nX - 1;
  constant Real reference_X[nX] = fill(1/nX, nX);
  constant Real m[2, 3] = {{1, 2, 3}, {4, 5, 6}};
  model BP
    Real Xi[nXi](start = reference_X[1:nXi]);
    Real X[nX](start = reference_X[:]);
    Real row[3] = m[2, :];
    Real col[2] = m[:, 3];
  end BP;
end Base;
package Gas
  extends Base(reference_X = {0.5, 0.3, 0.2});
end Gas;
model T
  constant Real q[4] = {1, 2, 3, 4};
  Gas.BP b;
  Real w[2](start = q[{4, 1}]);
  Real v[3] = q[2:end];
  Real u[2] = Gas.m[2, {1, 3}];
end T;

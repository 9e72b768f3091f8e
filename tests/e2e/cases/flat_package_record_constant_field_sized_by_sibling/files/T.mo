// A field of a package record constant sized by a sibling field: in a
// constant record the sibling is a constant, and the field's binding is
// evaluated in the record's own scope, with the constant's modifier too.
package P
  record R
    Integer n = 2;
    Real a[n] = fill(1, n);
  end R;
  constant R rc;
  constant R rc3(n = 3);
end P;
model T
  Real y[size(P.rc.a, 1)];
  Real w[size(P.rc3.a, 1)];
equation
  y = P.rc.a;
  w = P.rc3.a;
end T;

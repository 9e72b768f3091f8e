// A constant of a package without a value, read by a model, leaves a name
// that no flat model declares: the model fails, for a scalar, a record's
// field, and a field of a record array's element given only in part.
package P
  record R
    String name;
    Real mm;
  end R;
  constant Real c;
  constant R r;
  constant R[2] partial2(each name = "p");
end P;
model T
  Real u = P.c;
  Real v = P.r.mm;
  Real w = P.partial2[1].mm;
end T;

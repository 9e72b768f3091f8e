// A field of a record variable is a variable, even with a modifier that
// gives it a literal: a parameter bound to it has no value to size an array.
record S Integer f = 1; end S;
model T
  S s(f = 4);
  parameter Integer q = s.f;
  Real y[q];
end T;

model U2
  parameter Integer n = 0;
  Real x[n];
  // x[1] does not type, and n > 0 rules it out.
  Real y = if n > 0 then x[1] else 0;
  // A parameter Boolean picks the branch that types.
  parameter Boolean b = false;
  Real z = if b then x[2] else 2 * time;
end U2;

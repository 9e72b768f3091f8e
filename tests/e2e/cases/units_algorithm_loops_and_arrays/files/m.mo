// Assignments in for statements and of whole arrays are checked as the
// equations of their elements are.
model ForScalar
  Real x[3](each unit = "m");
  Real y(unit = "s");
algorithm
  for i in 1:3 loop x[i] := y; end for;
end ForScalar;
model ForElements
  Real x[3](each unit = "m");
  Real yv[3](each unit = "s");
algorithm
  for i in 1:3 loop x[i] := yv[i]; end for;
end ForElements;
model WholeArray
  Real x[2](each unit = "m");
  Real yv[2](each unit = "s");
algorithm
  x := yv;
end WholeArray;
model ArrayLiteral
  Real x[2](each unit = "m");
  Real y(unit = "s");
algorithm
  x := {y, y};
end ArrayLiteral;
model ForConsistent
  Real x[3](each unit = "m");
  Real y(unit = "m");
algorithm
  for i in 1:3 loop x[i] := y; end for;
end ForConsistent;
model WholeArrayConsistent
  Real x[2](each unit = "m");
  Real yv[2](each unit = "m");
algorithm
  x := yv;
end WholeArrayConsistent;

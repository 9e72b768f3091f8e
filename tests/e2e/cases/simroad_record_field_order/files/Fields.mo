// A record read whole by a call is read through its fields' variables: the
// equations that give the fields (aliases, constants, array elements) are
// computed before the call.
record Gas
  Real p;
  Real T;
  Real X[2];
end Gas;
function density "an ideal gas of two parts"
  input Gas g;
  output Real d;
algorithm
  d := g.p / ((g.X[1] * 300 + g.X[2] * 200) * g.T);
end density;
model Medium
  Real p;
  Real T;
  Real X[2];
end Medium;
model RecordFields
  Real T(start = 400, fixed = true);
  Gas state;
  Medium medium "a model instance given for the record input";
  Real d;
  Real d2;
equation
  der(T) = 300 - T;
  state.p = 1e5 * (1 + time);
  state.T = T;
  state.X = {0.25, 0.75};
  medium.p = state.p;
  medium.T = T;
  medium.X = state.X;
  d = density(state);
  d2 = density(medium);
end RecordFields;

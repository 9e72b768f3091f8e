// A field of a record nested in a record constant bound to a call the
// interpreter cannot run has no value to size an array with: the default of
// its record class is not its value.
record R Real x = 1; end R;
record S R a; end S;
function mks input Real a; output S s; algorithm s.a.x := a; end mks;
model T
  constant S s = mks(5);
  Real v[integer(s.a.x)];
end T;

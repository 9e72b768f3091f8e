// A field of a parameter record is a parameter: read without a binding it
// is reported as one without a value (u.f), unless the record is bound as
// a whole and that binding gives the field its value (s = mk(2) gives s.f
// and s.h). The unknown name makes the model fail, so its messages show.
record S Real f = 1; Real h = 2; end S;
record U Real f; end U;
function mk input Real a; output S s; algorithm s.f := a; s.h := 2*a; end mk;
model T
  parameter S s = mk(2);
  parameter U u;
  Real y = s.f;
  parameter Real p = s.h;
  Real w = u.f;
  Real z = undefinedThing;
end T;

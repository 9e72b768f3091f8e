// A field of a component's parameter record sizes arrays inside the
// component and outside it, with the value its binding got where it was
// written: the class's own binding, a modifier of the parameter it reads,
// a field modifier or a record binding from outside.
record S Integer f = 1; end S;
model M
  parameter Integer k = 2;
  parameter S s(f = k);
  Real x[s.f];
equation
  x = ones(s.f);
end M;
model T
  parameter Integer n = 3;
  M m1;
  M m2(k = 4);
  M m3(s(f = n));
  M m4(s = S(f = 5));
  Real y1[m1.s.f];
  Real y2[m2.s.f];
  Real y3[m3.s.f];
  Real y4[m4.s.f];
end T;

// The elements of arrays of an enumeration type, alike or with modifiers of
// their own, one dimension or two.
type E = enumeration(one, two, three);
model T
  E a[3];
  E b[2](start = {E.two, E.three});
  parameter E c[2] = {E.one, E.three};
  E d[2, 2];
  E f[3](start = {E.one, E.one, E.two});
end T;

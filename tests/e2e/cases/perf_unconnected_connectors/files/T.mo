// Unconnected connectors of an array of components, one of them with two
// flow variables: every flow variable of an inside connector that nothing
// connects is set to zero.
connector Pin
  Real v;
  flow Real i;
end Pin;

connector Two
  Real v;
  flow Real i;
  flow Real j;
end Two;

model R
  Pin p;
  Two t;
end R;

model T
  R r[2];
end T;

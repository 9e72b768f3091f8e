// The unknown name is reported once, not once per road of each call around it.
model T
  Real x = sin(sin(sin(undefinedName)));
end T;

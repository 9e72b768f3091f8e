// A redeclaration that writes no prefix keeps those of the declaration it
// replaces (m.x and x parameters, k.f a flow, so k.f = 0 unconnected); one
// that writes its own keeps it (c.x a constant).
model M
  replaceable parameter Real x = 5;
  parameter Real y = x;
  replaceable constant Integer n = 1;
end M;
connector C
  Real e;
  replaceable flow Real f;
end C;
model T
  M m(redeclare Real x = 7);
  M c(redeclare constant Real x = 8, redeclare Integer n = 2);
  C k(redeclare Real f);
  C o(redeclare flow Real f);
  extends M(redeclare Real x = 6);
end T;

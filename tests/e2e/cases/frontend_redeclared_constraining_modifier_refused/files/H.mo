// A constraining clause with a modifier is refused in a redeclaration as in
// a declaration, for a component and a class, given to a component or to an
// extends clause; without a modifier the redeclaration stays.
model A Real x = 1; end A;
model B Real x = 2; end B;
model H replaceable A a constrainedby A; end H;
model HC replaceable model M = A constrainedby A; M m; end HC;
model U1 H h(redeclare replaceable B a constrainedby B(x = 7)); end U1;
model U2 extends H(redeclare replaceable B a constrainedby B(x = 7)); end U2;
model U3 HC h(redeclare replaceable model M = B constrainedby B(x = 7)); end U3;
model Kept
  H h(redeclare replaceable B a constrainedby B);
  HC hc(redeclare replaceable model M = B constrainedby B);
end Kept;

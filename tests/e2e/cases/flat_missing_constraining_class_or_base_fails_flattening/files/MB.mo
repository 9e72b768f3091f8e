// A redeclared component whose constraining class cannot be used is never
// flattened with the replaced declaration in its place.
package MB
  model C1 Real y = time; end C1;
  model C2 Real y = 2*time; end C2;
  // The constraining class's base class is missing.
  partial model PB extends Missing; end PB;
  model Base3 replaceable C1 src constrainedby PB; end Base3;
  model U3 extends Base3(redeclare C2 src); end U3;
  // The constraining class itself is missing.
  model Base2 replaceable C1 src constrainedby NoCC; end Base2;
  model U2 extends Base2(redeclare C2 src); end U2;
  model V2 Base2 b(redeclare C2 src); end V2;
end MB;

package M1 constant Integer n = 1; end M1;
package M2 constant Integer n = 2; end M2;
model Base
  replaceable package Medium = M1;
  parameter Integer m = Medium.n;
end Base;
model Short = Base(redeclare package Medium = M2);
model D
  extends Short;
end D;

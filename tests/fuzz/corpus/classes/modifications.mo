model M
  extends Base(redeclare each replaceable Real x[2] = {1, 2}, final k = 3, p(start = 1, fixed = true));
  replaceable model S = Sub constrainedby Iface(n = 2) "choice";
  redeclare final parameter Real y = 1;
  C c(redeclare model S = T, redeclare package P = Q, each v = 1);
  parameter Integer n(min = 0) = 3 if n > 0;
  inner outer Real z;
  input Real u[:, 3];
  output Real w[n];
  flow Real i;
  stream Real h;
  discrete Integer d;
  constant String s = "a\"b\\c\n";
  Real 'quoted name' = 1;
end M;

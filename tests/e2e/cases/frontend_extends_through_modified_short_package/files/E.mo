// A class reached through a short package definition with a modifier keeps
// the modifier when it is extended, as a component of it does.
package Q
  constant Real k = 1;
  model C Real z = k; end C;
end Q;
package Q2 = Q(k = 5);
package Q3
  extends Q(k = 7);
end Q3;
package P
  replaceable model A Real x = 2; end A;
  model C A a; end C;
  replaceable function f input Real u; output Real y; algorithm y := u; end f;
  model F Real z = f(2); end F;
  replaceable type T = Real;
  model G T t = 1; end G;
end P;
model B Real x = 3; end B;
function g input Real u; output Real y; algorithm y := 10 * u; end g;
package P2 = P(redeclare model A = B);
package P5 = P(redeclare function f = g);
package P6 = P(redeclare type T = Real(unit = "m"));
model E
  model E1 extends Q2.C; end E1;
  model E3 extends Q3.C; end E3;
  model E2 extends P2.C; end E2;
  model E5 extends P5.F; end E5;
  model E6 extends P6.G; end E6;
  E1 e1;
  Q2.C c1;
  E3 e3;
  E2 e2;
  E5 e5;
  E6 e6;
end E;
// A base class reached through a replaceable package is refused.
package R
  constant Integer n = 1;
  model C Real m = n; end C;
end R;
model W2
  replaceable package M = R;
  extends M.C;
end W2;
model U
  W2 w(redeclare package M = R(n = 7));
end U;

// A package constant sized by another constant of its package, read from
// outside (directly, through an import, through another constant, as a
// medium's default composition); and a class looked up through a short
// package definition that redeclares it.
package P
  constant Integer n = 2;
  constant Real v[n] = {1, 2};
  constant Real[n] u = {3, 4};
end P;
package Q
  constant Real w = P.v[2] + P.u[1];
end Q;
package Medium
  constant Integer nS = 2;
  constant Integer nX = nS;
  constant Real X_default[nX] = {0.25, 0.75};
end Medium;
model Sized
  import P.v;
  Real x = P.v[2];
  Real y = v[1];
  Real z = Q.w;
  Real u = P.u[2];
  Real X[Medium.nX] = Medium.X_default;
end Sized;

package Models
  replaceable model A
    Integer x = 2;
  end A;
end Models;
model B
  Integer x = 3;
end B;
package Redeclared = Models(redeclare model A = B);
package Extended
  extends Models(redeclare model A = B);
end Extended;
model Short
  Redeclared.A a;
  Models.A b;
  Extended.A c;
end Short;
model ExtendsShort
  extends Redeclared.A;
end ExtendsShort;

// Omitted inputs are filled from the declared defaults: constants of the
// function's package become their values, an enumeration constant the
// literal it is bound to (never its bare name); a default that reads another
// input is worked out from the call's arguments; one that reads a parameter of the model that declares the function stays that
// parameter.
package P
  type RC = enumeration(A, B);
  record Rec
    Real u;
    Integer n;
  end Rec;
  constant RC rc = RC.B;
  constant Boolean flag = true;
  constant Integer n = 4;
  constant String s = "ab";
  constant Rec rec = Rec(1.5, 2);
  constant Real v[2] = {1, 2};
  function f
    input Real x;
    input RC c = rc;
    input Boolean b = flag;
    input Integer i = n;
    input String t = s;
    input Rec r = rec;
    input Real w[2] = v;
    input Real z = 2 * x;
    output Real y;
  algorithm
    y := if c == RC.B and b then x * i + r.u + w[2] + z else 0;
  end f;
  function h
    input Real x;
    input Real z = 2 * x;
    input Real q = 1;
    output Real y;
  algorithm
    y := x + z + q;
  end h;
end P;
model A
  type E = enumeration(L, M);
  constant E e = E.M;
  parameter E pe = e;
  parameter Real k = 3;
  function g
    input Real x;
    input Real m = k;
    output Real y;
  algorithm
    y := m * x;
  end g;
  Real a = P.f(time);
  Real b = P.f(time, P.RC.A, w = {3, 4});
  Real c = P.f(time, P.rc);
  Real d = g(time);
  Real o = P.h(time);
end A;

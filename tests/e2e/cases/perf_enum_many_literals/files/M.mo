// An enumeration of many literals: the type of each component and literal
// shares one list of names, and the flat model names every literal, compares
// and converts them, passes them to a function evaluated on the way, and
// runs loops over a range of them as it does for a short enumeration.
type E = enumeration(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38, e39, e40);
function f
  input E x;
  output Integer y;
algorithm
  y := if x > E.e20 then Integer(x) else 0;
end f;
model M
  E a = E.e1;
  parameter E b = E.e40;
  E d = a;
  constant E c = max(E.e3, E.e39);
  constant Integer i = Integer(E.e40);
  constant Boolean lt = E.e2 < E.e39;
  constant Integer j = f(E.e30);
  Real w[3];
equation
  for e in E.e38:E.e40 loop
    w[Integer(e) - 37] = Integer(e);
  end for;
end M;

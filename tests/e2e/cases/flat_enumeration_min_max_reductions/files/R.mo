// min and max reductions whose body is an enumeration literal: of the
// enumeration's type, evaluated by the literals' positions.
model R
  type E = enumeration(a, b, c);
  function larger "in a function body"
    input E u;
    output E y = E.a;
  algorithm
    y := max(e for e in {E.b, u});
  end larger;
  function bounded "ranges bounded by the input"
    input E u;
    output Integer n;
  algorithm
    n := Integer(max(e for e in E.a:u)) + 10*Integer(min(e for e in u:E.c));
  end bounded;
  constant E m1 = min(e for e in {E.b, E.c});
  constant E m2 = max(e for e in E);
  constant E m3 = min(e for e in E.b:E.c);
  constant E m4 = max(if e == E.c then E.a else e for e in E);
  constant E m5 = min(e for e in {E.c});
  constant Integer i = Integer(max(e for e in E.a:E.b));
  constant Boolean lt = min(e for e in E) < E.b;
  constant E m6 = larger(E.c);
  constant E m7 = larger(E.a);
  constant Integer j = bounded(E.b);
  parameter E p = E.b;
  parameter E q = max(e for e in {p, E.a});
  E v;
  E w;
  E x;
equation
  v = max(e for e in E.a:E.b);
  w = min(e for e in E.b:p);
  x = max(if time > 1 then e else E.a for e in E);
end R;

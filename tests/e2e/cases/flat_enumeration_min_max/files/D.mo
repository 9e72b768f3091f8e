// min and max of literals of one enumeration: the literals are ordered by
// their positions, and the result is of the enumeration's type.
model D
  type E = enumeration(a, b, c);
  constant E m1 = min(E.b, E.a);
  constant E m2 = max(E.a, E.c);
  constant E m3 = min({E.b, E.c, E.a});
  constant E m4 = max({{E.b, E.a}, {E.c, E.b}});
  constant E m5 = max(E.b, E.b);
  constant Integer i = Integer(max(E.a, E.b));
  constant Boolean lt = min(E.c, E.b) < E.c;
  parameter E p = E.c;
  E v = max(p, E.b);
  E w = min({p, E.b});
end D;

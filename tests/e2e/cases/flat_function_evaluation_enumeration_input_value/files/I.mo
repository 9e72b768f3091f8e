// An enumeration input of a function evaluated while the model is
// translated holds the literal it was given: reading it gives that literal,
// not the input's own name.
model I
  type E = enumeration(a, b, c);
  function copy
    input E u;
    output E y = E.a;
  algorithm
    y := u;
  end copy;
  function larger
    input E u;
    input E v;
    output E y = E.a;
  algorithm
    y := max(u, v);
  end larger;
  function pos
    input E u;
    output Integer n;
  algorithm
    n := Integer(u);
  end pos;
  constant E m1 = copy(E.b);
  constant E m2 = larger(E.c, E.b);
  constant E m3 = copy(larger(E.a, E.b));
  constant Integer n = pos(E.c);
  parameter E p = copy(E.c);
end I;

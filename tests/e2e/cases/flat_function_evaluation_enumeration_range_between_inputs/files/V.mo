// A range u:v of enumeration literals in a function body, where neither
// bound is known until the function is called: reductions and loops over it
// translate, and run when the function is called with constant arguments.
model V
  type E = enumeration(a, b, c, d);
  function span
    input E u;
    input E v;
    output Integer n;
  algorithm
    n := max(Integer(e) for e in u:v);
  end span;
  function top
    input E u;
    input E v;
    output E y = E.a;
  algorithm
    y := max(e for e in u:v);
  end top;
  function lowest "a bound held by a local"
    input E u;
    input E v;
    output E y;
  protected
    E w = v;
  algorithm
    y := min(e for e in w:u);
  end lowest;
  function digits "a loop, also over an empty range"
    input E u;
    input E v;
    output Integer n = 0;
  algorithm
    for e in u:v loop
      n := 10*n + Integer(e);
    end for;
  end digits;
  constant Integer n1 = span(E.b, E.d);
  constant E t = top(E.a, E.c);
  constant E l = lowest(E.d, E.b);
  constant Integer d1 = digits(E.b, E.d);
  constant Integer d2 = digits(E.c, E.a);
  parameter E q = E.b;
  Integer z = span(q, E.c);
end V;

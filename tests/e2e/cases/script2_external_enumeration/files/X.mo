package X
  type E = enumeration(a, b, c);
  function code "an enumeration passes to C as its ordinal"
    input E e;
    input Integer k;
    output Integer n;
  external "C" n = x_code(e, k) annotation(Include = "int x_code(int e, int k) { return 10 * e + k; }");
  end code;
  function next "an enumeration comes back from C as its ordinal"
    input E e;
    output E r;
  external "C" r = x_next(e) annotation(Include = "int x_next(int e) { return e % 3 + 1; }");
  end next;
  function codeOfNext "the literal chosen by i, its successor's code"
    input Integer i;
    output Integer n;
  algorithm
    n := code(next(if i == 1 then E.a elseif i == 2 then E.b else E.c), i);
  end codeOfNext;
  model M
    parameter E p = E.b;
    Integer n = code(p, 3);
    Integer m = code(next(E.c), 0);
    Real x(start = 1.0);
  equation
    der(x) = -x;
  end M;
end X;

package W
  type E = enumeration(a, b, c);
  type Alias = E "named by the enumeration it stands for";
  record R
    E k;
    Real x;
  end R;
  function rev "an array of literals in, one out"
    input E v[:];
    output E w[size(v, 1)];
  algorithm
    for i in 1:size(v, 1) loop
      w[i] := v[size(v, 1) + 1 - i];
    end for;
  end rev;
  function two "two outputs, one a literal of a short definition"
    input Alias e;
    output Integer n;
    output Alias r;
  algorithm
    n := Integer(e);
    r := if e == E.c then E.a else E.c;
  end two;
  function rec "a record with a literal field, in and out"
    input R u;
    output R v;
  algorithm
    v.k := if u.k == E.b then E.c else E.b;
    v.x := 2 * u.x;
  end rec;
  function mat "a matrix of literals, assigned whole"
    input Real x;
    output E m[2, 2];
  algorithm
    m := if x > 0.5 then {{E.a, E.b}, {E.c, E.a}} else {{E.c, E.c}, {E.c, E.c}};
  end mat;
  function pick "an output assigned on one branch only starts at the first literal"
    input Real x;
    output E y;
  algorithm
    if x > 0.5 then
      y := E.c;
    end if;
  end pick;
  function bad "an ordinal that names no literal"
    output E r;
  external "C" r = w_bad() annotation(Include = "int w_bad(void) { return 7; }");
  end bad;
  model M
    parameter E r = L3.ge(3);
    Integer p = Integer(pick(time));
    E v[3];
    E m[2, 2];
    Integer n;
    Integer k;
  algorithm
    v := rev({E.a, if time > 0.5 then E.b else E.c, E.c});
    m := mat(time);
    n := Integer(v[2]);
    k := Integer(m[2, 1]) * 10 + Integer(m[1, 2]);
  end M;
end W;

package V
  function maxOf
    input Real v[:];
    output Real r;
  algorithm
    r := max(v[i] for i in 1:size(v, 1));
  end maxOf;
  function minOf
    input Real v[:];
    output Real r;
  algorithm
    r := min(v[i] for i in 1:size(v, 1));
  end minOf;
  record R
    Real x;
    Integer n;
  end R;
  function mkR
    input Real x;
    output R r;
  algorithm
    r := R(x, 2);
  end mkR;
  function ipow
    input Integer a;
    input Integer n;
    output Integer p;
  algorithm
    p := a ^ n;
  end ipow;
  function isq
    input Integer a;
    output Integer p;
  algorithm
    p := a * a;
  end isq;
  type E = enumeration(a, b, c);
  function ops "built-in operators and second names"
    input Real x;
    input Real y;
    input Integer i;
    input Integer j;
    output Real r[12];
  protected
    E e = E.c;
  algorithm
    r := {mod(x, y), rem(x, y), div(x, y), mod(i, j), rem(i, j), div(i, j), integer(x), Integer(e), arctan(x), ln(abs(y)), arcsin(0.5), arccos(0.5)};
  end ops;
  function sel
    input Integer i;
    output String s;
  algorithm
    s := if i == 1 then "one" else "two";
  end sel;
  function joined "String results of calls"
    output String s;
  protected
    String x;
    String y;
  algorithm
    x := sel(1);
    y := sel(2);
    s := x + "/" + y;
  end joined;
  function labels "Strings stored by the passes of a loop"
    output String s[3];
  algorithm
    for i in 1:3 loop
      s[i] := "s" + String(i);
    end for;
  end labels;
  function quote
    input String s;
    output String r;
  algorithm
    r := "\"" + s + "\"";
  end quote;
  function isab
    input String s;
    output Boolean b;
  algorithm
    b := s == "a\\b";
  end isab;
  function len "an external function of the characters"
    input String s;
    output Integer n;
  external "C" n = strlen(s);
  end len;
end V;

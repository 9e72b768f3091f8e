// A loop of a function evaluated while the model is translated runs over
// enumeration literals: a range of literals gives the literals themselves
// (not their positions), so Integer(e) and comparisons read them.
model L
  type E = enumeration(a, b, c);
  function range "a range of literals"
    input Integer k;
    output Integer s = 0;
  algorithm
    for e in E.a:E.c loop
      s := s + k*Integer(e);
    end for;
  end range;
  function part "a part of the literals, and an empty range"
    output Integer s = 0;
  algorithm
    for e in E.b:E.c loop
      s := 10*s + Integer(e);
    end for;
    for e in E.c:E.a loop
      s := -1;
    end for;
  end part;
  function whole "the enumeration's name"
    output Integer s = 0;
  algorithm
    for e in E loop
      if e > E.a then
        s := s + Integer(e);
      end if;
    end for;
  end whole;
  function nested "an inner range from the outer literal"
    output Integer s = 0;
  algorithm
    for e in E.a:E.c loop
      for f in e:E.c loop
        s := s + 1;
      end for;
    end for;
  end nested;
  function last "the literal the iterator last held"
    output Integer s;
  protected
    E m = E.a;
  algorithm
    for e in E.a:E.b loop
      m := e;
    end for;
    s := Integer(m);
  end last;
  constant Integer c1 = range(2);
  constant Integer c2 = part();
  constant Integer c3 = whole();
  constant Integer c4 = nested();
  constant Integer c5 = last();
  parameter Integer p = range(1);
  Integer v = range(integer(time));
end L;

// An inner loop over literals of an enumeration whose range reads the outer
// iterator: the range is sized only when the loop runs, and the statement
// keeps it as written.
model C
  type E = enumeration(a, b, c);
  function count "the pairs e <= f, counted while the model is translated"
    input Integer n;
    output Integer s = 0;
  algorithm
    for e in E loop
      for f in e:E.c loop
        s := s + n;
      end for;
    end for;
  end count;
  constant Integer k = count(2);
  Real x[E];
  Real y[2, E];
algorithm
  for e in E.a:E.c loop
    for f in e:E.c loop
      x[f] := Integer(e);
    end for;
    for f in E.a:e loop
      y[1, f] := Integer(f) + Integer(e);
    end for;
  end for;
  for i in 1:2 loop
    for e in E.a:E.c loop
      y[i, e] := i;
    end for;
  end for;
end C;

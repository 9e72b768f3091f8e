// A function evaluated while the model is translated runs a loop over an
// enumeration: the iterator takes each literal in turn.
package P
  type Color = enumeration(r, g, b);
  function f
    input Color skip;
    output Integer s = 0;
  algorithm
    for e in Color loop
      if e <> skip then
        s := s + (if e == Color.g then 100 else Integer(e));
      end if;
    end for;
  end f;
end P;
model M
  constant Integer n = P.f(P.Color.b);
  constant Integer m = P.f(P.Color.r);
  Real x[n - 100];
end M;

// A function evaluated while the model is translated runs a loop over an
// enumeration: the iterator takes each literal in turn. The function text
// keeps the loop over the literals and Integer(e) as written.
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
  // Over an array of literals the iterator holds each literal, not the
  // first one alone: n = {1, 2, 0}.
  function g
    output Integer n[3] = zeros(3);
  algorithm
    for e in {Color.g, Color.r} loop
      n[Integer(e)] := Integer(e);
    end for;
  end g;
  // Reductions over literals keep Integer(e) as written: q = 5 + 5.
  function r
    input Real w[3];
    output Real q;
  algorithm
    q := sum(w[Integer(e)] for e in Color.g:Color.b) + sum(Integer(e) for e in {Color.g, Color.b});
  end r;
end P;
model M
  constant Integer n = P.f(P.Color.b);
  constant Integer m = P.f(P.Color.r);
  constant Integer k[3] = P.g();
  constant Real q = P.r({1, 2, 3});
  Real x[n - 100];
end M;

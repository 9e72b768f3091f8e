// The iterator of a loop over an enumeration is compared with literals of
// that enumeration, on either side of the relation: an if-equation on such a
// comparison is decided while the loop unrolls.
package P
  type Color = enumeration(r, g, b);
end P;
model M
  Real x[P.Color];
  Boolean w[3];
  Integer k[3];
equation
  for e in P.Color loop
    if e == P.Color.g then
      x[e] = 1;
    else
      x[e] = 2;
    end if;
    w[e] = e > P.Color.r;
    k[Integer(e)] = if P.Color.b <> e then 0 else 1;
  end for;
end M;

// Array elements read at positions known only at run time.
model D
  Real x[3] = {10, 20, 30};
  Integer ix[2] = {3, 1};
  Integer k = if time < 0.5 then 1 else 2;
  Real y = x[ix[k]];
end D;
// A parameter array read at a varying position.
model DP
  Real x[3] = {10, 20, 30};
  parameter Integer ix[2] = {3, 1};
  Integer k = if time < 0.5 then 1 else 2;
  Real y = x[ix[k]];
  Real y2 = 2 * x[ix[k]] + ix[k];
end DP;
// Integer elements written and read at varying positions in an algorithm.
model DW
  Real x[3] = {10, 20, 30};
  Integer ix[2];
  Integer k = if time < 0.5 then 1 else 2;
  Real y;
algorithm
  for i in 1:2 loop
    ix[i] := 4 - i;
  end for;
  y := x[ix[k]];
end DW;
package H
  type Color = enumeration(red, green, blue);
  function enumSum
    input Color cs[:];
    output Integer s = 0;
  algorithm
    for i in 1:size(cs, 1) loop
      s := s + Integer(cs[i]);
    end for;
  end enumSum;
  // An enumeration array read at a varying position, as the subscript of
  // an array over the enumeration.
  model E1
    Color c[3] = {Color.blue, Color.green, Color.red};
    Real w[Color] = {1, 2, 3};
    Integer k = if time < 0.5 then 1 else 3;
    Real wr = w[c[k]];
  end E1;
  // An enumeration variable as the subscript.
  model E2
    Real w[Color] = {1, 2, 3};
    Color cs = if time < 0.5 then Color.green else Color.blue;
    Real ws = w[cs];
  end E2;
  // An enumeration array passed to a function, whole and built of a
  // variable.
  model E3
    Color cc[2] = {Color.blue, Color.green};
    Integer s = enumSum(cc);
    Color c1 = if time < 0.5 then Color.red else Color.blue;
    Integer s2 = enumSum({c1, Color.green});
  end E3;
end H;

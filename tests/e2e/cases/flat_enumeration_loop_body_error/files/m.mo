type Color = enumeration(r, g, b);
model M
  Real j[3];
equation
  for e in Color loop
    j[e] = undefinedName;
  end for;
end M;

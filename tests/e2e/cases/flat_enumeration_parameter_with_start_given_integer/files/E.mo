type Logic = enumeration('U', 'X', '0', '1');
block Set
  parameter Logic x(start = Logic.'1');
  Logic y;
equation
  y = x;
end Set;
model M
  Set s(x = 3);
end M;

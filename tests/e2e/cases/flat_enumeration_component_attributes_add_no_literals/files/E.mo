type Logic = enumeration('U', 'X', '0', '1');
function f
  input Logic a(start = Logic.'1');
  output Integer n;
algorithm
  n := Integer(a);
end f;
block Set
  parameter Logic x(start = Logic.'1') = Logic.'0';
  Logic y;
equation
  y = x;
end Set;
model M
  constant Logic c(start = Logic.'1', quantity = "q") = Logic.'0';
  constant Integer ci = Integer(c);
  Set s;
  Set t(x = Logic.'X');
  Integer k = f(c);
  Boolean same = c == Logic.'0';
end M;

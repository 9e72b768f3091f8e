function split
  input Real x;
  output Real hi;
  output Real lo;
algorithm
  hi := 2 * x;
  lo := x - 1;
end split;
model M
  Real a = split(time);
end M;

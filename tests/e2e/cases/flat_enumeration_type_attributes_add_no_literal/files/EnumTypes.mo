type E = enumeration(low, high);
model En
  type E3 = E(start = E.high);
  parameter E3 v = E.high;
  Integer i = Integer(v);
end En;
model EnMin
  type E3 = E(min = E.low);
  parameter E3 v = E.high;
  Integer i = Integer(v);
end EnMin;
model EnFixed
  type E3 = E(start = E.high, fixed = true);
  parameter E3 v = E.high;
  E3 x;
  Integer i = Integer(v);
equation
  x = E.low;
end EnFixed;
// Literals named as attributes are literals: u has no start value, and the
// short definition's start is its second literal.
model EnNamed
  type E5 = enumeration(start, stop);
  type E6 = E5(start = E5.stop);
  E5 u;
  E6 w;
  Integer i = Integer(E6.stop);
equation
  u = E5.stop;
  w = E5.start;
end EnNamed;

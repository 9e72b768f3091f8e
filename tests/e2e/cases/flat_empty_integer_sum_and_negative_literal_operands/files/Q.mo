model Q
  type Celsius = Real;
  constant Integer e[0] = fill(0, 0);
  // Of no elements: the Integer zero and one.
  constant Integer s = sum(e);
  constant Integer p = product(e);
  Celsius c = time;
  // A negative number as an operand prints as it reads back.
  Real k = c - (-273.15);
  Real x = (-2.0) ^ time;
  Real y = 3 * (-2);
end Q;

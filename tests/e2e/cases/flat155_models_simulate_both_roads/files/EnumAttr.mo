type E = enumeration(low, high);
// The attributes of a short definition modify the enumeration and add no
// literal: E.high stays the second literal.
model EnumAttr
  type E3 = E(start = E.high);
  type E4 = E(min = E.low, start = E.high, fixed = true);
  parameter E3 v = E.high;
  E4 x;
  Integer i = Integer(v);
  Integer j = Integer(x);
equation
  when time > 0.5 then
    x = E.low;
  end when;
end EnumAttr;

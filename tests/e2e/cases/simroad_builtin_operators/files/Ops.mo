model Ops "built-in operators in equations"
  type E = enumeration(a, b, c);
  Real y1 = mod(time * 10, 3);
  Real y2 = rem(time * 10 - 5, 3);
  Real y3 = div(time * 10 - 5, 3);
  Integer y4 = integer(time * 10 - 5);
  Real y5 = arctan(time) + ln(time + 1) + arcsin(time / 2) + arccos(time / 2);
  Integer n(start = 7, fixed = true);
  Integer m = mod(n, 3) + 10 * rem(n, 3) + 100 * div(n, 3);
  E e = if time > 0.5 then E.c else E.a;
  Integer o = Integer(e);
equation
  when time > 0.5 then
    n = -5;
  end when;
end Ops;

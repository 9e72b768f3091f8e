model St
  Real x(start = 0, fixed = true);
  Integer k = integer(3*time);
  Integer k2 = k;
  Boolean b = time > 0.5;
  Boolean b2 = b;
  String s = if b then "hi" else "lo";
  String s2 = s;
  Real y;
  Integer m;
  String w;
equation
  der(x) = 1;
algorithm
  y := k2 + (if b2 then 10 else 0);
  m := k2;
  w := s2;
end St;

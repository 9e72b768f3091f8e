function f
  input Real x;
  input Real y;
  output Real z;
protected
  Boolean same = x == y;
algorithm
  z := if x == 1.0 and same then 0 else x;
  if y <> 2.0 then
    z := z + 1;
  end if;
end f;
model M
  Real a = time;
  Real b = f(a, 2);
  Boolean c = a == b;
  Real d = Nope(a);
end M;

model An
  Integer n(start = 0, fixed = true);
  Integer m = 2*n;
  Real x(start = 0, fixed = true);
equation
  der(x) = 1;
  when sample(0, 0.1) then
    n = pre(n) + 1;
  end when;
end An;
model Aa
  extends An;
equation
  assert(n <= 5, "n above 5");
end Aa;
model Ev
  Real x(start = 0, fixed = true);
  discrete Real a(start = 0, fixed = true);
  discrete Real b(start = 0, fixed = true);
  Real h;
  Real g;
  Integer p;
  Integer q;
  Real r;
equation
  der(x) = 1;
  when sample(0, 0.1) then
    a = 2*time;
    b = a + 1;
  end when;
  h = a + b;
  g = h*x;
  r = q*2 + h;
algorithm
  p := integer(h*3);
  q := p + 1;
end Ev;
model Kp
  Integer k(start = 0);
  Real x(start = 0, fixed = true);
equation
  der(x) = 1;
  k = pre(k) + 1;
end Kp;

model M
  Real f(unit = "N");
  Real d(unit = "m");
  Real t(unit = "s");
  Real e;
  Real p;
  Real q;
equation
  e = f*d;
  p = e/t;
  q = d/t;
end M;

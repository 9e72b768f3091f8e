model Ch3
  Real r1 = time*3;
  Integer p, q;
  Real r2;
  Integer s, t;
  Real r3;
  Integer u, v;
  Real r4;
  Integer w, z;
  Real r5;
algorithm
  p := integer(r1);
  q := p*2;
algorithm
  s := integer(r2*3);
  t := s + 1;
algorithm
  u := integer(r3);
  v := u + 2;
algorithm
  w := integer(r4/2);
  z := w*3;
equation
  r2 = q/4 + p;
  r3 = t*0.5;
  r4 = v + r3;
  r5 = z + 0.5;
end Ch3;

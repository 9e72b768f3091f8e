connector C
  Real v;
  flow Real i;
end C;
model Src
  outer C w;
  C p;
equation
  connect(p, w);
  p.v = 1.0;
end Src;
model M
  inner C w;
  Src s;
end M;

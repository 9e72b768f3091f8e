// A connector of one's own: the connection makes l.p.i = -s.p.i = -time,
// so l.z(1) = 1 and l.p.i(1) = -1.
connector P
  Real v;
  flow Real i;
end P;
model Src
  P p;
  Real x(start = 0, fixed = true);
equation
  der(x) = 1;
  p.i = x;
end Src;
model Load
  P p;
  Real z;
equation
  p.v = 0;
  z = if -p.i > 0.5 then 1 else 0;
end Load;
model C1
  Src s;
  Load l;
equation
  connect(s.p, l.p);
end C1;

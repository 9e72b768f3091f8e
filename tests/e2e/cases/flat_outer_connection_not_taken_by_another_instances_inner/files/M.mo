connector Pin
  Real v;
  flow Real i;
end Pin;
model M
  outer Pin w;
  Pin p;
equation
  connect(w, p);
end M;
model K
  Pin p;
end K;
model N
  inner Pin w;
  K m1;
end N;
model T
  inner Pin w;
  M m1;
  N n1;
end T;

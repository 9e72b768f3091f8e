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
model R
  Pin a;
end R;
model Q
  R r;
end Q;
model T
  inner Pin w;
  M m1;
  Q q;
end T;

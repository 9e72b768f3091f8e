record Rec
  Real u = 0;
  Real v = 2;
end Rec;
model MB
  final parameter Rec r = Rec(u = 1);
end MB;
model M
  extends MB(r(v = 5));
end M;
model T
  M m;
end T;

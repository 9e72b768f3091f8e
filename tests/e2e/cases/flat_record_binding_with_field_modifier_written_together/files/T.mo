record Rec
  Real u = 0;
  Real v = 2;
end Rec;
model T
  parameter Rec s(v = 4) = Rec(u = 3);
end T;

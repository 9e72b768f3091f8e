model A1
  parameter Real p1 = 1.0;
  Real x1;
end A1;
model A2
  extends A1();
  parameter Real p2 = 2.0;
end A2;
model A3
  extends A2(p1 = 10.0);
  parameter Real p3 = p1 + p2;
end A3;
model A4
  extends A3;
  Real x4 = p3;
end A4;
model T
  extends A4(p2 = 20.0, x1 = 7.0);
end T;

// A base class extended under a long modifier, and declared as a component
// under another: each declaration takes the bindings of its own modifier.
model A
  parameter Real p1;
  parameter Real p2;
  parameter Real p3;
  parameter Real p4;
  parameter Real p5;
  parameter Real p6;
  parameter Real p7;
  parameter Real p8;
  parameter Real p9;
  parameter Real p10;
  parameter Real p11;
  parameter Real p12;
  parameter Real p13;
  parameter Real p14;
  parameter Real p15;
  parameter Real p16;
  parameter Real p17;
  Real x = p1 + p17;
end A;

model T
  extends A(p1 = 1, p2 = 2, p3 = 3, p4 = 4, p5 = 5, p6 = 6, p7 = 7, p8 = 8, p9 = 9, p10 = 10, p11 = 11, p12 = 12, p13 = 13, p14 = 14, p15 = 15, p16 = 16, p17 = 17);
  A a(p1 = 10, p2 = 20, p3 = 30, p4 = 40, p5 = 50, p6 = 60, p7 = 70, p8 = 80, p9 = 90, p10 = 100, p11 = 110, p12 = 120, p13 = 130, p14 = 140, p15 = 150, p16 = 160, p17 = 170);
end T;

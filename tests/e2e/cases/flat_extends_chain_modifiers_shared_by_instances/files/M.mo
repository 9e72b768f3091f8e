model A1
  replaceable type T = Real;
  T x1;
end A1;
model A2
  extends A1(x1(start = 1));
  Real x2;
end A2;
model A3
  extends A2(x2(start = 2));
  Real x3;
end A3;
model A4
  extends A3(x3(start = 3), x1(nominal = 4));
end A4;
model M
  A4 a(redeclare type T = Real(unit = "V"));
  A4 b;
  A3 c(x1(start = 5));
end M;

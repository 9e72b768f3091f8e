model A
  Real x;
equation
  x = 1;
end A;
model B
  A a;
equation
  a.x = 2;
end B;
model C
  B b;
equation
  b.a.x = 3;
end C;
model D
  E e;
  Real z;
end D;
model E
  D d;
end E;

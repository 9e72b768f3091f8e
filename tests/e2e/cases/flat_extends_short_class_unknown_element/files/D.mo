model Base2
  parameter Real c2 = 2;
end Base2;
model Short = Base2(cx = 3);
model D
  extends Short;
end D;

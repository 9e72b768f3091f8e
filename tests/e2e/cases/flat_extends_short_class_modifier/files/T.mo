model Base2
  parameter Real c2 = 2;
  parameter Real c3 = 0;
end Base2;
model Short = Base2(c2 = 3);
model S2 = Short(c3 = 1);
model D
  extends Short;
end D;
model E
  extends Short(c2 = 5);
end E;
model F
  extends S2;
end F;
model G
  extends S2(c2 = 7);
end G;
package P
  constant Real q = 4;
  model Base2
    parameter Real c2 = 2;
  end Base2;
  model Short = Base2(c2 = q);
end P;
model H
  extends P.Short;
end H;
model T
  D d;
  Short s;
  E e;
  F f;
  G g;
  S2 s2;
  H h;
end T;

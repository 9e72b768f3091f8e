package Base
  constant Real names[2] = {1, 1};
  constant Real n = names[2];
end Base;
package Mid
  constant Real data[2] = {3, 2};
  extends Base(names = data);
end Mid;
package Top
  extends Mid(data = {5, 6});
end Top;
package OpenBase
  constant Real v[:] = {1};
  constant Integer k = size(v, 1);
end OpenBase;
package Three
  constant Real w[3] = {1, 2, 3};
  extends OpenBase(v = w);
end Three;
model MBase
  constant Real names[2] = {1, 1};
  constant Real n = names[1];
end MBase;
model M
  constant Real data[2] = {7, 8};
  extends MBase(names = data);
end M;
model T
  Real a = Mid.n;
  Real b[2] = Mid.names;
  Real c = Top.n;
  Integer k = Three.k;
  Real s = Three.v[3];
  M m;
end T;

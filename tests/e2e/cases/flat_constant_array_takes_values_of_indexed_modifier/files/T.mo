package Base
  constant Real j[3] = {1, 1, 1};
  constant Real s = j[1] + j[2] + j[3];
end Base;
package Mid
  constant Integer kc = 2;
  extends Base(j[kc] = 5, j[3] = 4);
end Mid;
model B
  constant Real j[2] = {1, 1};
  constant Real s = j[1] + j[2];
end B;
model T
  Real a = Mid.s;
  Real b[3] = Mid.j;
  Real c = Mid.j[2];
  B d(j[1] = 5);
end T;

package Base
  constant Real j[2] = {1, 1};
  constant Integer n = size(j, 1);
end Base;
package Mid
  constant Real own = 5;
  extends Base(j[1] = own);
end Mid;
model MBase
  parameter Real j[2] = {1, 1};
  parameter Real k[2, 2] = {{1, 1}, {1, 1}};
end MBase;
model M
  parameter Real own = 5;
  parameter Real other = 6;
  extends MBase(j[1] = own, k[2, 1] = other);
end M;
model T
  Integer n = Mid.n;
  M m;
end T;

model A
  Real x;
end A;
model M
  extends A;
  A a;
end M;
package Q
  import A;
  import X = A;
end Q;

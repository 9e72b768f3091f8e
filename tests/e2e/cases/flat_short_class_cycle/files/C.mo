package A = B;
package B = A;
model T
  extends A;
end T;

// Elements whose typing warns: the constructor's steps (whether Integers
// and Reals mix, then one type for all) each report what typing the
// elements said, in their order, and the inner constructors are typed once.
model T
  parameter Real p;
  parameter Real q;
  Real y[2, 2] = {{p, 1}, {q, 2}} * 2;
end T;

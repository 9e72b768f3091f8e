package P
  record R
    Real x;
  end R;
  partial package Base
    constant Real k = 0;
  end Base;
  package Leaf
    extends Base(k = data.x);
    constant R data = R(x = 2.5);
  end Leaf;
end P;
model T
  extends P.Leaf(data = P.R(x = 3.5));
end T;

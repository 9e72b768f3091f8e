package P
  package Base
    record R
      Real x;
    end R;
    constant R unset;
    constant Real[2] k;
  end Base;
  constant Real[2] mine = {3, 4};
  package Middle
    extends Base(k = mine);
  end Middle;
end P;
package Leaf
  extends P.Middle;
end Leaf;
model T
  Real second = Leaf.k[2];
end T;

package P
  record R
    String name;
    Real x;
  end R;
  partial package Base
    constant String mediumName = "unusable";
    constant String names[:] = {mediumName};
    constant Integer n = size(names, 1);
    model State
      Real v[n];
    end State;
  end Base;
  partial package Mid
    extends Base(mediumName = data.name, names = {data.name});
    constant R data;
  end Mid;
  constant R d1 = R(name = "one", x = 2.5);
  package Leaf
    extends Mid(data = d1);
  end Leaf;
  model M
    replaceable package Medium = Leaf;
    Medium.State s;
    parameter String nm = Medium.mediumName;
  end M;
end P;
model T
  extends P.M;
end T;

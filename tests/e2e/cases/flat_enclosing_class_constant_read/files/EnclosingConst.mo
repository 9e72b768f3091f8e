model EnclosingConst
  constant Real x = 4;
  model A
    constant Real x = 3;
    model B
      Real y = x;
      Real z[2] = {x * i for i in 1:2};
    end B;
    B b;
  end A;
  A a;
end EnclosingConst;

model EnclosingParam
  model A
    parameter Real k = 3;
    model B
      Real y = k;
    end B;
    B b;
  end A;
  A a;
end EnclosingParam;

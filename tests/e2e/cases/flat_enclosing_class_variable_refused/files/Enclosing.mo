model Enclosing
  constant Real x = 4;
  model A
    Real x = 3;
    model B
      Real y = x;
    end B;
    B b;
  end A;
  A a;
end Enclosing;

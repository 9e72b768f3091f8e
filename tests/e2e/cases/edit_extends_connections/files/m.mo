package P
  model Base
    Real x;
    Real y;
  end Base;
  model A
    extends Base(x = 1);
    Base b1, b2;
  equation
    b1.x = 1;
  end A;
end P;

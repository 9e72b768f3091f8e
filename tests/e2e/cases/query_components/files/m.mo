package P
  type T = Real;
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  model Base
    Pin a, b;
  end Base;
  model M
    extends Base;
    parameter T k = 1 "gain";
    input Real u[3](start = 0, fixed = true);
    Pin ports[3];
    replaceable Pin spare constrainedby Pin;
  protected
    Real x, y "state";
  equation
    connect(a, b);
    connect(ports[1], a) "first";
  equation
    connect(ports[2], b);
  end M;
  model Derived = M;
end P;
model A
  extends A;
end A;

model C2
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  model Box
    Real z;
  end Box;
  Pin a;
  Box b;
equation
  connect(a, b);
end C2;

model C1
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  connector Flowless
    Real v;
    Real i;
  end Flowless;
  Pin a;
  Flowless b;
equation
  connect(a, b);
end C1;

model C3
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  connector Plug
    Real v;
    flow Real i;
    Real w;
  end Plug;
  Pin a;
  Plug b;
equation
  connect(a, b);
end C3;

model O
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  model Sub
    outer Pin a;
    outer Pin b;
  equation
    connect(a, b);
  end Sub;
  inner Pin a;
  inner Pin b;
  Sub s;
  Real x;
equation
  x = der(1, 2);
end O;

model C5
  connector Pin
    Real v;
    flow Real i;
  end Pin;
  Pin p[3];
  Integer k = 2;
equation
  connect(p[k], p[3]);
end C5;

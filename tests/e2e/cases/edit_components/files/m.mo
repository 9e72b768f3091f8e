package P
  type T = Real annotation(defaultComponentPrefixes = "inner replaceable");
  type IO = Real annotation(defaultComponentPrefixes = "inner outer");
  model M
    Real a;
  protected
    Real b;
  public
    Real c;
  end M;
end P;
model N
  Real x = 1 "d", y;
  Real z;
end N;

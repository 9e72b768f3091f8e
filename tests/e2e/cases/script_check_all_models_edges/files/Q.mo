package Q
  partial model Base
    Real v;
  end Base;
  model Bad
    Real w;
  equation
    w = undefinedName;
  end Bad;
  model Good
    Real u(start = 1);
  equation
    der(u) = -2 * u;
  end Good;
protected
  model Hidden
    Real h;
  equation
    der(h) = 1;
  end Hidden;
end Q;

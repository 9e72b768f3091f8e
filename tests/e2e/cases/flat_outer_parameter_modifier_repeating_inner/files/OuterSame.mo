model OuterSame
  model Sub
    outer parameter Real p;
    Real q = p;
  end Sub;
  inner parameter Real p = 1;
  Sub s;
  Sub s2(p = 1);
end OuterSame;

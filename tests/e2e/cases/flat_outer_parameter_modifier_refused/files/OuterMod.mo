model OuterMod
  model Sub
    outer parameter Real p;
    Real q = p;
  end Sub;
  inner parameter Real p = 1;
  Sub s(p = 2);
end OuterMod;

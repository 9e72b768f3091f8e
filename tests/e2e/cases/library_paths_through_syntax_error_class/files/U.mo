package U
  model M1
    import T.Top.Inner;
    Inner i;
  end M1;
  model M2 = T.Top.Inner;
  model M3
    Real v = T.Top.f(1.0);
  end M3;
  model Mk
    model X = T.Top.Inner;
    X x;
  end Mk;
  model M5
    import T.Top.*;
    Inner i;
  end M5;
  model M6
    replaceable model R = T.Top.Inner;
    R r;
  end M6;
  model M7
    import I = T.Top.Inner;
    I i;
  end M7;
  model M8
    import T.Top.f;
    Real v = f(1.0);
  end M8;
  model M9
    import T.Top;
    Real v = Top.f(1.0);
  end M9;
  model W1
    import T.G.*;
    Good g;
  end W1;
  model W2
    import T.G.*;
    Nope n;
  end W2;
  model W3 = T.G.Nope;
  model W4
    Real v = T.G.nof(1.0);
  end W4;
end U;

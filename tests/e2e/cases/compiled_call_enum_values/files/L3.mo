package L3
  type E = enumeration(a, b, c);
  function fe
    input E e;
    output Real y;
  algorithm
    y := if e == E.b then 2.0 else 1.0;
  end fe;
  function ge
    input Integer k;
    output E e;
  algorithm
    e := if k > 1 then E.c else E.a;
  end ge;
  model M
    parameter E e = E.b;
    Real y = fe(e) * time;
  end M;
end L3;

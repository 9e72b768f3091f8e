package R3
  record P
    Real a;
    Real b;
  end P;
  function mkP
    input Integer n;
    output P ps[n];
  algorithm
    for i in 1:n loop
      ps[i] := P(a = i, b = i*i);
    end for;
  end mkP;
  function sumP
    input Integer n;
    output Real s;
  protected
    P ps[n];
  algorithm
    ps := mkP(n);
    s := 0;
    for i in 1:n loop
      s := s + ps[i].a*ps[i].b;
    end for;
  end sumP;
  function sumArr
    input P ps[:];
    output Real s;
  algorithm
    s := sum(ps[i].b for i in 1:size(ps, 1));
  end sumArr;
  function unset
    input Integer n;
    output Real s;
  protected
    P ps[n];
  algorithm
    s := ps[n].a + ps[n].b;
  end unset;
  function firstA
    input P ps[:];
    output P p;
  algorithm
    p := ps[1];
  end firstA;
end R3;

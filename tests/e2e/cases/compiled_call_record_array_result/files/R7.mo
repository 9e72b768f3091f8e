package R7
  record P
    Real a;
    Real b;
  end P;

  function mk
    input Integer n;
    output P ps[n];
  algorithm
    for i in 1:n loop
      ps[i] := P(a = i, b = 2 * i);
    end for;
  end mk;
end R7;

package IR
  // bs[2] takes initial()'s value, bs[1] and bs[3] never do: the loop over
  // 1:m is followed pass by pass where m cannot change after the
  // translation (final, or sizing an array).
  model IA
    final parameter Integer m = 3;
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Integer n1(start = 0, fixed = true);
    Boolean bs[m];
  equation
    der(x) = 1;
    when bs[3] then n = pre(n) + 1; end when;
    when bs[1] then n1 = pre(n1) + 1; end when;
  algorithm
    for i in 1:m loop bs[i] := if i == 2 then initial() else x > 0.2*i; end for;
  end IA;
  model IB
    parameter Integer m = 3;
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Integer n1(start = 0, fixed = true);
    Boolean bs[m];
  equation
    der(x) = 1;
    when bs[3] then n = pre(n) + 1; end when;
    when bs[1] then n1 = pre(n1) + 1; end when;
  algorithm
    for i in 1:m loop bs[i] := if i == 2 then initial() else x > 0.2*i; end for;
  end IB;
  // The same as a component, its parameter set by a modifier.
  model IW IB b(m = 3); end IW;
  // A final bound through another final parameter.
  model IC
    final parameter Integer k = 3; final parameter Integer m = k;
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
    Boolean bs[3];
  equation
    der(x) = 1;
    when bs[3] then n = pre(n) + 1; end when;
  algorithm
    for i in 1:m loop bs[i] := if i == 2 then initial() else x > 0.2*i; end for;
  end IC;
  // Nested loops: B[1, 1] and B[2, 2] take initial()'s value, B[1, 2] not.
  model IK
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
    Boolean B[2, 2];
  equation
    der(x) = 1;
    when B[1, 2] then n = pre(n) + 1; end when;
  algorithm
    for i in 1:2 loop for j in 1:2 loop B[i, j] := if i == j then initial() else x > 0.5*(i + j - 2); end for; end for;
  end IK;
  // An inner range from the outer iterator to a final bound (j in i:m):
  // B[1, 2] = x > 0.5 takes no initial() value, B[2, 2] does.
  model IT
    final parameter Integer m = 2;
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
    Boolean B[2, 2];
  equation
    der(x) = 1;
    when B[1, 2] then n = pre(n) + 1; end when;
  algorithm
    B[2, 1] := false;
    for i in 1:m loop for j in i:m loop B[i, j] := if i == j then initial() else x > 0.5*(i + j - 2); end for; end for;
  end IT;
  model IT2
    extends IT;
  equation
    when B[2, 2] then n = pre(n) + 1; end when;
  end IT2;
  // Refused, each naming only the element that takes initial()'s value.
  model IA2
    final parameter Integer m = 3;
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Integer n1(start = 0, fixed = true);
    Boolean bs[m];
  equation
    der(x) = 1;
    when bs[2] then n = pre(n) + 1; end when;
    when bs[1] then n1 = pre(n1) + 1; end when;
  algorithm
    for i in 1:m loop bs[i] := if i == 2 then initial() else x > 0.2*i; end for;
  end IA2;
  model IK2
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
    Boolean B[2, 2];
  equation
    der(x) = 1;
    when B[1, 1] then n = pre(n) + 1; end when;
    when B[1, 2] then n = pre(n) + 1; end when;
  algorithm
    for i in 1:2 loop for j in 1:2 loop B[i, j] := if i == j then initial() else x > 0.5*(i + j - 2); end for; end for;
  end IK2;
  // A plain parameter that sizes no array can be set anew at the start:
  // the loop may then give any element initial()'s value.
  model IP
    parameter Integer m = 3;
    Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
    Boolean bs[3];
  equation
    der(x) = 1;
    when bs[3] then n = pre(n) + 1; end when;
  algorithm
    for i in 1:m loop bs[i] := if i == 2 then initial() else x > 0.2*i; end for;
  end IP;
end IR;

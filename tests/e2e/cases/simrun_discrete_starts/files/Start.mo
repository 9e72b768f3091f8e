model WI
  Integer mode(start = 0, fixed = true);
  Real x(start = 0);
initial equation
  der(x) = 0;
equation
  when initial() then
    mode = 2;
  end when;
  der(x) = mode - x;
end WI;
model WI2
  Integer d(start = 1, fixed = true);
  Real x(start = 0);
initial equation
  der(x) = 0;
equation
  when {initial(), sample(0.5, 1)} then
    d = pre(d) + 3;
  end when;
  der(x) = d - x;
end WI2;
model WIFree
  Integer mode(start = 0);
  Real x(start = 0);
initial equation
  der(x) = 0;
equation
  when initial() then
    mode = 2;
  end when;
  der(x) = mode - x;
end WIFree;
model WIAlg
  Integer m(start = 0, fixed = true);
  Real y;
initial equation
  der(y) = 0;
equation
  der(y) = m - y;
algorithm
  when initial() then
    m := 5;
  end when;
end WIAlg;
model NotInitEq
  discrete Real x(start = 3, fixed = true);
  Integer n(start = 0, fixed = true);
equation
  when not initial() then
    x = 6;
  end when;
  when not initial() then
    n = pre(n) + 1;
  end when;
end NotInitEq;
model NotInitAlg
  Real x(start = 3, fixed = true);
algorithm
  when not initial() then
    x := 6;
  end when;
end NotInitAlg;
model FixDiv
  Real M;
  Real d(fixed = true, start = 2);
  Real u;
equation
  M = 3 * d;
  der(M) = -M;
  u = 1 / M;
end FixDiv;
model FixDivK
  Real M;
  Real d(fixed = true, start = 2);
  Real u;
  Integer k(start = 1, fixed = true);
equation
  M = 3 * d;
  der(M) = -M;
  u = 1 / M;
  when time > 0.5 then
    k = pre(k) + 1;
  end when;
end FixDivK;
model PreInit
  discrete Real x;
initial equation
  x = 1.0;
equation
  when time >= 0.5 then
    x = pre(x) + 1.0;
  end when;
end PreInit;
model PreInitPar
  parameter Integer k0 = 4;
  Integer k;
  Real y;
initial equation
  k = k0;
equation
  when time >= 0.5 then
    k = 2 * pre(k);
  end when;
  y = k + time;
end PreInitPar;
model InitAlg
  discrete Real x(start = 3, fixed = true);
algorithm
  when initial() then
    x := 6;
  end when;
end InitAlg;
model InitEq
  discrete Real x(start = 3, fixed = true);
equation
  when initial() then
    x = 6;
  end when;
end InitEq;

package AB
  function abs input Real x; output Real y; algorithm y := x + 1; end abs;
  function mod input Real a; input Real b; output Real c; algorithm c := 100*a + b; end mod;
  function g input Real x; output Real y; algorithm y := abs(x) + 10*mod(x, 1); end g;
  model M1 Real y = abs(time); Real z = mod(time, 2); end M1;
  model M2 Real y = g(time); end M2;
  // No sign or sqrt of its own, and max keeps its typing rule: built-ins.
  model M3 Real w = sign(-2) + sqrt(time) + max(time, 0.5); end M3;
end AB;

// A component named as a built-in does not hide the built-in function.
model S
  Real sign = 2;
  Real y = sign(-time) + abs(-3);
end S;

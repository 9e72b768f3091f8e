model IfDiv
  parameter Integer n = 0;
  Real x;
equation
  if n == 0 then
    x = 1.0;
  elseif 10 / n > 2 then
    x = 2.0;
  else
    x = 3.0;
  end if;
end IfDiv;
model IfCall
  parameter Integer n = 0;
  Real x;
  function f
    input Integer k;
    output Boolean b;
  algorithm
    assert(k > 0, "f called with k <= 0");
    b := k > 3;
  end f;
equation
  if n == 0 then
    x = 1.0;
  elseif f(n) then
    x = 2.0;
  else
    x = 3.0;
  end if;
end IfCall;
// A condition that varies keeps every branch in the flat model.
model Varying
  parameter Integer n = 0;
  Real x;
equation
  if n == 0 then
    x = 1.0;
  elseif time > 0.5 then
    x = 2.0;
  else
    x = 3.0;
  end if;
end Varying;
model T
  IfDiv d0;
  IfDiv d1(n = 1);
  IfDiv d5(n = 5);
  IfCall c0;
  IfCall c4(n = 4);
  IfCall c2(n = 2);
  Varying v;
end T;

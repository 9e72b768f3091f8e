model N
  parameter Real p = 2;
  Real x;
  Real y;
  discrete Integer k;
initial equation
  if p > 1 then
    x = p;
  end if;
  if time > 0 then
    y = 1;
  elseif time > -1 then
    y = 2;
  end if;
initial algorithm
  k := 3;
equation
  der(x) = -x;
  der(y) = -y;
algorithm
  when x < 1 then
    k := pre(k) + 1;
  end when;
algorithm
  assert(x > -1, "x too small");
end N;

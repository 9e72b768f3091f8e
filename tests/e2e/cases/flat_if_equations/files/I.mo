model I
  parameter Boolean fast = true;
  parameter Integer mode = 2;
  Real x(start = 0);
  Real y;
  Real z;
equation
  if fast then
    der(x) = -2 * x;
  else
    der(x) = -x;
  end if;
  if mode == 1 then
    y = 1;
  elseif mode == 2 then
    y = 2;
  else
    y = 3;
  end if;
  if time < 1 then
    z = x;
  elseif time < 2 then
    z = 2 * x;
  else
    z = 0;
  end if;
  when time > 5 then
    terminate("done");
  end when;
end I;

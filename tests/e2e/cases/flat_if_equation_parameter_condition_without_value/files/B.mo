model B
  parameter Real m(start = 0);
  Real x;
equation
  if m > 0 then
    x = 1;
  else
    x = 2;
  end if;
end B;

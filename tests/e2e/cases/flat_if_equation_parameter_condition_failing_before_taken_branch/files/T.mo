// The division comes before the condition that holds: it is evaluated, and
// the model is refused with its message.
model T
  parameter Integer n = 0;
  Real x;
equation
  if 10 / n > 2 then
    x = 2.0;
  elseif n == 0 then
    x = 1.0;
  else
    x = 3.0;
  end if;
end T;

model Sa
  Real x = 3.0;
  parameter Integer i = 4;
algorithm
  if i == 4 then
  end if;
  assert(x < 2, "Sa-violated");
end Sa;

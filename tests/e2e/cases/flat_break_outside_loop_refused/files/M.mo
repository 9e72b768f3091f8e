model M
  Real y;
algorithm
  y := 0;
  for i in 1:3 loop
    y := y + i;
    if i > 1 then
      break;
    end if;
  end for;
  when time > 1 then
    break;
  end when;
end M;

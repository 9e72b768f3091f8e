function f
  input Integer n;
algorithm
  for i in 1:n loop
    if i > 2 then
      break;
    end if;
  end for;
end f;

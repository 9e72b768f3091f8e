model An
  Real x = 1 + time;
algorithm
  if x > 5 then
    assert(false, "not taken: if");
  elseif x > 4 then
    assert(false, "not taken: elseif");
  else
    assert(x < 5, "not taken: else");
  end if;
  when x > 5 then
    assert(false, "not taken: when");
  end when;
  while x > 5 loop
    assert(false, "not taken: while");
  end while;
end An;

model Ai
  Real x = 1 + time;
algorithm
  if x >= 1.5 then
    assert(false, "x too large in if");
  end if;
end Ai;

model Aw
  Real x = 1 + time;
algorithm
  when x >= 1.5 then
    assert(false, "x too large in when");
  end when;
end Aw;

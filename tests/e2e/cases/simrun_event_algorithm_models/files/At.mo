model At
  Real x = 1 + time;
algorithm
  when terminal() then
    assert(x < 1.5, "x too large at the end");
  end when;
end At;

model Same "the clause of the reinit's own condition reads the level before it"
  Real level(start=0, fixed=true);
  Integer phase(start=1, fixed=true);
  discrete Real seen(start=-1, fixed=true);
  Integer n(start=0, fixed=true);
equation
  der(level) = 2;
  when level >= 1 then
    phase = 2;
  end when;
  when phase == 2 and level >= 0.5 then
    reinit(level, 0); seen = level; n = pre(n) + 1;
  end when;
end Same;

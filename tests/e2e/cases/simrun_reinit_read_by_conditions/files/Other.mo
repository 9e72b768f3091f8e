model Other "the reinit of the drain resets another state: the filling starts again at once"
  Real level(start=0, fixed=true);
  Real other(start=0, fixed=true);
  Integer phase(start=1, fixed=true);
  Integer batches(start=0, fixed=true);
  discrete Real tDrain(start=-1, fixed=true);
equation
  der(level) = if phase == 1 then 2 else 0;
  der(other) = 1;
  when phase == 1 and level >= 1 then
    phase = 2; tDrain = time; batches = pre(batches);
  elsewhen phase == 2 and time >= tDrain + 0.25 then
    phase = 1; tDrain = pre(tDrain); batches = pre(batches) + 1;
  end when;
  when phase == 1 and pre(phase) == 2 then
    reinit(other, 0);
  end when;
end Other;

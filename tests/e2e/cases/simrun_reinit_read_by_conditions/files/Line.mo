model Line
  parameter Real v = 1;
  parameter Real gap = 0.5;
  Real pos(start=0, fixed=true);
  Boolean atStation = pos >= 0.3;
  Integer state(start=1, fixed=true);
  discrete Real tFill(start=0, fixed=true);
  Integer filled(start=0, fixed=true);
  Real level(start=0, fixed=true);
equation
  der(pos) = if state == 1 then v else 0;
  der(level) = if state == 2 then 2.5 else 0;
  when state == 1 and atStation then
    state = 2; tFill = time; filled = pre(filled);
  elsewhen state == 2 and time >= tFill + 0.4 then
    state = 1; tFill = pre(tFill); filled = pre(filled) + 1;
  end when;
  when state == 1 and pre(state) == 2 then
    reinit(pos, pos - gap); reinit(level, 0);
  end when;
end Line;

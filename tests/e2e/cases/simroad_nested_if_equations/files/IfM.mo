model IfM2
  Real y;
equation
  if time < 0.2 then
    y = 0;
  elseif time < 0.6 then
    if time < 0.4 then
      y = 1;
    else
      y = 2;
    end if;
  else
    y = 4;
  end if;
end IfM2;
model IfN2
  Real a;
  Real b;
equation
  if time < 0.5 then
    a = 1;
    b = 2;
  else
    if time < 0.75 then
      b = 4;
      a = 3;
    else
      b = 6;
      a = 5;
    end if;
  end if;
end IfN2;
model C
  Real y;
  Boolean b;
equation
  if time < 0.5 then
    y = 0;
    b = true;
  else
    if time < 0.7 then
      y = 1;
      b = false;
    else
      y = 2;
      b = true;
    end if;
  end if;
end C;
model IfC
  C c;
end IfC;
model KP
  Modelica.Blocks.Sources.KinematicPTP2 ptp(q_end = {1}, qd_max = {1}, qdd_max = {1});
end KP;

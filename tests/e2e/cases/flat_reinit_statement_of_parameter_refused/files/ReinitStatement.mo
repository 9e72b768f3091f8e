model ReinitStatement
  parameter Real p = 1;
  Real x(start = 1);
equation
  der(x) = -x;
algorithm
  when x < 0.5 then
    reinit(p, 2);
  end when;
end ReinitStatement;

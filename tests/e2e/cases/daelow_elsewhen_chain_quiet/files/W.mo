model W
  Real x(start = 1.0);
  discrete Real a(start = 0.0);
equation
  der(x) = -x;
  when x < 0.5 then
    a = 1.0;
  elsewhen x < 0.25 then
    a = 2.0;
  elsewhen x < 0.1 then
    a = 3.0;
  end when;
end W;

model ReinitConstant
  constant Real c = 1;
  Real x(start = 1);
equation
  der(x) = -x;
  when x < 0.5 then
    reinit(c, 2);
  end when;
end ReinitConstant;

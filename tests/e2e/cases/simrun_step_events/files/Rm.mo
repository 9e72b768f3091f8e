model Rm
  Real x1(start = 0, fixed = true);
  Real x2(start = 1, fixed = true);
  Real v1(start = 1, fixed = true);
  Real v2(start = -1, fixed = true);
equation
  der(x1) = v1;
  der(x2) = v2;
  der(v1) = 0;
  der(v2) = 0;
  when x1 >= x2 then
    reinit(v1, v2);
    reinit(v2, v1);
  end when;
end Rm;

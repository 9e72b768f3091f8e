model Rm
  Real x1(start = 0, fixed = true);
  Real x2(start = 1, fixed = true);
  Real v1(start = 1, fixed = true);
  Real v2(start = -1, fixed = true);
  Real x3(start = 0, fixed = true);
  Real x4(start = 1, fixed = true);
  Real v3(start = 1, fixed = true);
  Real v4(start = -1, fixed = true);
equation
  der(x1) = v1;
  der(x2) = v2;
  der(v1) = 0;
  der(v2) = 0;
  der(x3) = v3;
  der(x4) = v4;
  der(v3) = 0;
  der(v4) = 0;
  when x1 >= x2 then
    reinit(v1, v2);
    reinit(v2, v1);
  end when;
  when x3 >= x4 then
    reinit(v3, v4);
  end when;
  when x3 >= x4 then
    reinit(v4, v3);
  end when;
end Rm;

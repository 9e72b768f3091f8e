model W
  Real x(start = 1);
  Real a;
  Real b;
equation
  der(x) = -x;
  when x < 0.5 then
    a = 1;
    b = 2;
  end when;
end W;

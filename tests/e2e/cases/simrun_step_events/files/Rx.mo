model Rx
  Real x(start = 1, fixed = true);
  Real v(start = 0, fixed = true);
equation
  der(x) = 1;
  der(v) = 0;
  when time >= 0.5 then
    reinit(x, v + 2);
    reinit(v, x + 10);
  end when;
end Rx;

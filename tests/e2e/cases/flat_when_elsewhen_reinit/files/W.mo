model W
  Real x(start = 1);
  discrete Real y;
  Integer k(start = 0);
equation
  der(x) = -x;
  when x < 0.5 then
    y = 1;
    k = pre(k) + 1;
  elsewhen x < 0.2 then
    y = 2;
    k = pre(k) + 2;
  elsewhen time > 3 then
    y = 3;
    k = pre(k);
    reinit(x, 1);
  end when;
end W;

model EvT
  Real x(start = 0, fixed = true);
  Real y;
  discrete Real z(start = 0, fixed = true);
equation
  der(x) = 1;
  y = if time >= 0.75 then 2 else 0;
  when time >= 0.75 then z = 5; end when;
end EvT;

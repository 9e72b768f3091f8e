model RI
  Real x(start = 0, fixed = true);
  Real y = 2*x;
equation
  der(x) = 1;
  when time >= 0.5 then reinit(y, 10); end when;
end RI;

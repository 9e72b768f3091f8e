model D5
  Integer n(start=4, fixed=true);
  Boolean b = delay(n, 0.05) >= 4;
  Real y = floor(delay(n, 0.05));
equation
  when sample(0.1, 0.1) then
    n = if pre(n) == 4 then 3 else 4;
  end when;
end D5;

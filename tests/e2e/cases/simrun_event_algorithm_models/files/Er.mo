model Er
  Boolean b(fixed=true);
  Integer n(start=0, fixed=true);
equation
  b = time > 0.5;
  when edge(b) then
    n = pre(n) + 1;
  end when;
end Er;

model Ed
  Boolean b(start=false, fixed=true);
  Integer n(start=0, fixed=true);
equation
  when time > 0.5 then
    b = true;
  end when;
  when edge(b) then
    n = pre(n) + 1;
  end when;
end Ed;

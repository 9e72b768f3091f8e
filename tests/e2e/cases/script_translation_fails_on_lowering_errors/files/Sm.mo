model Sm
  Integer i;
equation
  when sample(time, 0.1) then
    i = pre(i) + 1;
  end when;
end Sm;

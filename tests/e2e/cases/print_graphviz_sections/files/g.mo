model G
  extends Base;
  Pin p, n;
initial equation
  x = 0;
equation
  connect(p, n);
  for i in 1:2 loop
    x[i] = i;
  end for;
  if c then
    x = 1;
  end if;
algorithm
  x := 1;
  return;
end G;

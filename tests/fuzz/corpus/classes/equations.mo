model M
  Real x[3], y, z;
  Boolean b;
initial equation
  x = {0, 0, 0};
equation
  connect(a.p, b.n[2]) annotation(Line);
  if b and not y > 1 then
    y = 1;
  elseif y <= 2 or z <> 3 then
    y = 2;
  else
    y = 3;
  end if;
  for i in 1:3, j in {1, 2} loop
    x[i] = i * j;
  end for;
  when {sample(0, 0.1), initial()} then
    reinit(z, 0);
  elsewhen edge(b) then
    terminate("stop");
  end when;
  (y, z) = f(x, name = 1);
  assert(y >= 0, "neg");
end M;

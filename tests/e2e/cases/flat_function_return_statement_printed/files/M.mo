function firstAbove
  input Real u[3];
  input Real limit;
  output Integer k = 0;
algorithm
  for i in 1:3 loop
    if u[i] > limit then
      k := i;
      return;
    end if;
  end for;
end firstAbove;

model M
  Real v[3] = {time, 2 * time, 3 * time};
  Integer k = firstAbove(v, 1.5);
end M;

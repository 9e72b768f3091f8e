model M
  function f
    input Real x;
    output Real y;
  algorithm
    y := x;
    if x > 1 then
      return;
    end if;
    y := 2 * x;
  end f;
  Real y;
algorithm
  y := f(time);
  if time > 1 then
    return;
  end if;
end M;

model WA
  function above
    input Real u;
    input Real lim;
    output Boolean b;
  algorithm
    b := u > lim;
  end above;
  Real x(start=0, fixed=true);
  Boolean b;
  discrete Real te(start=-1, fixed=true);
  Integer k(start=0, fixed=true);
  Real y;
algorithm
  b := above(x, 0.5);
equation
  der(x) = 1;
  y = if above(x, 0.25) then 1 else 0;
  when b then
    te = time;
  end when;
  when {above(x, 0.3), above(x, 0.6)} then
    k = pre(k) + 1;
  end when;
end WA;

model L
  function h "an empty loop in a function body, and {} as a value"
    input Real u;
    output Real y;
  protected
    Real v[:] = {};
  algorithm
    y := u;
    for i in {} loop
      y := y + i;
    end for;
  end h;
  Real x, y, z, s, c[2];
algorithm
  x := 1;
  for i in {} loop
    x := x + i;
  end for;
equation
  for i in {} loop
    y = i;
  end for;
  for i in {}, j in 1:2 loop
    z = i + j;
  end for;
  y = 2;
  z = 3;
  s = h(time);
  c = cat(1, {time}, {}, {2*time});
end L;

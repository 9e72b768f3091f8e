model WC
  function above
    input Real u;
    input Real lim;
    output Boolean b;
  algorithm
    b := u > lim;
  end above;
  Real x(start=0, fixed=true);
  discrete Real z(start=0, fixed=true);
  discrete Real te(start=-1, fixed=true);
  Boolean c;
equation
  der(x) = 1;
  c = above(x, 0.5);
  when c then
    z = 2;
    te = time;
  end when;
end WC;

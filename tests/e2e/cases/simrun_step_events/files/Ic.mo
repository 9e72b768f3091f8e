model Ic
  Integer i = integer(time * 10);
  Real h = i / 4;
  Integer c = integer(ceil(time * 3 - 0.5));
  Integer r = integer(div(time, 0.3));
  Integer rn = integer(div(-time, 0.3));
  Integer ni(start = 0, fixed = true);
  Integer nc(start = 0, fixed = true);
  Integer nr(start = 0, fixed = true);
  Integer nrn(start = 0, fixed = true);
equation
  when change(i) then
    ni = pre(ni) + 1;
  end when;
  when change(c) then
    nc = pre(nc) + 1;
  end when;
  when change(r) then
    nr = pre(nr) + 1;
  end when;
  when change(rn) then
    nrn = pre(nrn) + 1;
  end when;
end Ic;

model Ke
  Real x = time;
  Integer k = integer(time * 4);
  Boolean b = k >= 2;
  Integer nc(start = 0, fixed = true);
  Integer ng(start = 0, fixed = true);
  Integer nf(start = 0, fixed = true);
  Integer ne(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
  Real tc1(start = 0, fixed = true);
  Real tc2(start = 0, fixed = true);
  Real tc3(start = 0, fixed = true);
  Real tg(start = 0, fixed = true);
  Real tf(start = 0, fixed = true);
  Real te(start = 0, fixed = true);
equation
  when change(k) then
    nc = pre(nc) + 1;
    tc1 = if pre(nc) == 0 then time else pre(tc1);
    tc2 = if pre(nc) == 1 then time else pre(tc2);
    tc3 = if pre(nc) == 2 then time else pre(tc3);
  end when;
  when k >= 2 then
    ng = pre(ng) + 1;
    tg = time;
  end when;
  when floor(2 * x) >= 1 then
    nf = pre(nf) + 1;
    tf = time;
  end when;
  when edge(b) then
    ne = pre(ne) + 1;
    te = time;
  end when;
  when integer(time / 0.25) > pre(n) then
    n = pre(n) + 1;
  end when;
end Ke;

model Md
  Real r = mod(time, 0.3);
  Real q = rem(time - 1, 0.3);
  Integer f = integer(floor(10 * mod(time, 0.3)));
  Integer nm(start = 0, fixed = true);
  Integer nq(start = 0, fixed = true);
  Integer nf(start = 0, fixed = true);
  Integer na(start = 0, fixed = true);
  Integer ns(start = 0, fixed = true);
  Real tm(start = 0, fixed = true);
  Real tq(start = 0, fixed = true);
  Real ta(start = 0, fixed = true);
  Real ts(start = 0, fixed = true);
equation
  when mod(time, 0.3) > 0.2 then
    nm = pre(nm) + 1;
    tm = time;
  end when;
  when rem(time - 1, 0.3) < -0.25 then
    nq = pre(nq) + 1;
    tq = time;
  end when;
  when change(f) then
    nf = pre(nf) + 1;
  end when;
  when abs(time - 0.5) < 0.25 then
    na = pre(na) + 1;
    ta = time;
  end when;
  when sign(time - 0.5) > 0 then
    ns = pre(ns) + 1;
    ts = time;
  end when;
end Md;

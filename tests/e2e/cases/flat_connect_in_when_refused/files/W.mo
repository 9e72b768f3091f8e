model W
  connector P
    Real v;
    flow Real i;
  end P;
  model R
    P p, n;
  equation
    p.v - n.v = p.i;
    p.i + n.i = 0;
  end R;
  R r[2];
  Boolean c = time > 0.5;
equation
  when c then
    reinit(r[1].p.v, 0);
  elsewhen time > 0.8 then
    for k in 1:1 loop
      connect(r[k].p, r[k + 1].p);
    end for;
  end when;
end W;

// The library's constant voltage (V = 1) across an inductor (L = 1) with a
// ground: ind.i = time and cv.i = -time, a negated alias of ind.i. The when
// over -cv.i fires at 0.5 (n = 1, tw = 0.5), E = 1 from 0.5 (E(1) = 0.5),
// and ind.i(1) = 1.
model L1
  Modelica.Electrical.Analog.Sources.ConstantVoltage cv(V = 1);
  Modelica.Electrical.Analog.Basic.Inductor ind(L = 1);
  Modelica.Electrical.Analog.Basic.Ground g;
  Integer n(start = 0, fixed = true);
  discrete Real tw(start = -1, fixed = true);
  Real E(start = 0, fixed = true);
equation
  connect(cv.p, ind.p);
  connect(cv.n, ind.n);
  connect(cv.n, g.p);
  when -cv.i > 0.5 then
    n = pre(n) + 1;
    tw = time;
  end when;
  der(E) = if -cv.i > 0.5 then 1 else 0;
end L1;

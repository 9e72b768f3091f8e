// The library's fixed delay of a step at 0.3: f.y is 0 in the row before the
// event at 0.4, 1 after it.
model FD
  Modelica.Blocks.Sources.Step st(startTime = 0.3);
  Modelica.Blocks.Nonlinear.FixedDelay f(delayTime = 0.1);
equation
  connect(st.y, f.u);
end FD;

// A sampled step through two fixed delays: sa.y = 2 from 0.3, f1.y from
// 0.35, f2.y and ri.y from 0.42, each one step with its event.
model CH
  Modelica.Blocks.Sources.Step st(height = 2, startTime = 0.3);
  Modelica.Blocks.Discrete.Sampler sa(samplePeriod = 0.1);
  Modelica.Blocks.Nonlinear.FixedDelay f1(delayTime = 0.05);
  Modelica.Blocks.Nonlinear.FixedDelay f2(delayTime = 0.07);
  Modelica.Blocks.Math.RealToInteger ri;
equation
  connect(st.y, sa.u);
  connect(sa.y, f1.u);
  connect(f1.y, f2.u);
  connect(f2.y, ri.u);
end CH;

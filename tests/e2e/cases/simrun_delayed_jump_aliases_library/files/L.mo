// A pulse of height 2 from 0.1 (width 0.2, period 0.4) through a fixed
// delay of 0.15 into an integrator: a when condition on the delay's output
// fires at 0.25 and 0.65 (tw = 0.65, n = 2), with or without the
// integrator, whose output reaches 0.8 at 1.
model R7
  discrete Real tw(start = -1, fixed = true);
  Integer n(start = 0, fixed = true);
  Modelica.Blocks.Sources.Pulse pulse(amplitude = 2, width = 50, period = 0.4, startTime = 0.1);
  Modelica.Blocks.Nonlinear.FixedDelay fd(delayTime = 0.15);
  Modelica.Blocks.Continuous.Integrator integ;
equation
  connect(pulse.y, fd.u);
  connect(fd.y, integ.u);
  when fd.y > 1 then tw = time; n = pre(n) + 1; end when;
end R7;
model R7n
  discrete Real tw(start = -1, fixed = true);
  Integer n(start = 0, fixed = true);
  Modelica.Blocks.Sources.Pulse pulse(amplitude = 2, width = 50, period = 0.4, startTime = 0.1);
  Modelica.Blocks.Nonlinear.FixedDelay fd(delayTime = 0.15);
equation
  connect(pulse.y, fd.u);
  when fd.y > 1 then tw = time; n = pre(n) + 1; end when;
end R7n;
// A step at 0.3 through fixed delays of 0.1 and 0.2: f2.y = 0 before 0.6,
// 1 from it, whatever the output grid.
model DS6
  Modelica.Blocks.Sources.Step st(startTime = 0.3);
  Modelica.Blocks.Nonlinear.FixedDelay f1(delayTime = 0.1);
  Modelica.Blocks.Nonlinear.FixedDelay f2(delayTime = 0.2);
equation
  connect(st.y, f1.u);
  connect(f1.y, f2.u);
end DS6;

// The library's pulse through a fixed delay into an integrator: the pulse
// is 1 for half of each period from per/4 on, and the delayed pulse is
// integrated up to 1, so integ.y(1) is the time the pulse is 1 within
// [0, 1 - 0.1000031] = [0, 0.8999969]: 0.45 for each period below (the
// last pulse that starts before 0.8999969 ends before it).
model LPm
  parameter Real per = 0.02;
  Modelica.Blocks.Sources.Pulse pulse(amplitude = 1, width = 50, period = per, startTime = per/4);
  Modelica.Blocks.Nonlinear.FixedDelay fd(delayTime = 0.1000031);
  Modelica.Blocks.Continuous.Integrator integ;
equation
  connect(pulse.y, fd.u);
  connect(fd.y, integ.u);
end LPm;
model LPm2 = LPm(per = 0.002);
model LPm3 = LPm(per = 0.0002);

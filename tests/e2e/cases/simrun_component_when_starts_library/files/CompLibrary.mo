// Components of the library whose variables only a when-clause defines.
model Pulse
  Modelica.Blocks.Sources.BooleanPulse pulse(width=50, period=1, startTime=0.2);
end Pulse;
model Delay
  Modelica.Blocks.Discrete.UnitDelay ud(y_start=1, samplePeriod=0.1, startTime=0.05);
  Modelica.Blocks.Sources.Ramp ramp(height=1, duration=1);
equation
  connect(ramp.y, ud.u);
end Delay;
model Sampler
  Modelica.Blocks.Discrete.TriggeredSampler ts(y_start=2);
  Modelica.Blocks.Sources.Ramp ramp(height=1, duration=1);
  Modelica.Blocks.Sources.BooleanPulse pulse(width=50, period=0.4, startTime=0.1);
equation
  connect(ramp.y, ts.u);
  connect(pulse.y, ts.trigger);
end Sampler;
model Acc
  Modelica.Blocks.Sources.Constant one(k=1);
  Modelica.Blocks.Math.Add add;
  Modelica.Blocks.Discrete.UnitDelay ud(samplePeriod=0.1);
equation
  connect(one.y, add.u1);
  connect(ud.y, add.u2);
  connect(add.y, ud.u);
end Acc;
model RampDelay
  Modelica.Blocks.Discrete.UnitDelay ud(y_start=1, samplePeriod=0.1);
  Modelica.Blocks.Sources.Ramp ramp(height=1, duration=1, offset=0.5);
equation
  connect(ramp.y, ud.u);
end RampDelay;
model Trig
  Modelica.Blocks.Discrete.TriggeredSampler ts(y_start=-2);
  Modelica.Blocks.Discrete.TriggeredMax tm;
  Modelica.Blocks.Sources.SampleTrigger trig(period=0.1);
  Modelica.Blocks.Sources.Sine sine(freqHz=1, amplitude=1, offset=0.5);
equation
  connect(sine.y, ts.u);
  connect(sine.y, tm.u);
  connect(trig.y, ts.trigger);
  connect(trig.y, tm.trigger);
end Trig;
model LateDelay
  Modelica.Blocks.Discrete.UnitDelay ud(y_start=3, samplePeriod=0.1, startTime=0.05);
  Modelica.Blocks.Sources.Ramp ramp(height=1, duration=1);
equation
  connect(ramp.y, ud.u);
end LateDelay;

// Initial equations on pre() in models built of blocks of the library.
model Hys
  Modelica.Blocks.Logical.Hysteresis hys(uLow=-0.5, uHigh=0.5, pre_y_start=true);
  Modelica.Blocks.Sources.Sine sine(freqHz=1, amplitude=1);
equation
  connect(sine.y, hys.u);
end Hys;
model OnOff
  Modelica.Blocks.Logical.OnOffController ooc(bandwidth=1, pre_y_start=true);
  Modelica.Blocks.Sources.Sine sine(freqHz=1, amplitude=1);
  Modelica.Blocks.Sources.Constant ref(k=0);
equation
  connect(ref.y, ooc.reference);
  connect(sine.y, ooc.u);
end OnOff;
// pre(y) = 0 of the block's continuous output fixes pre(y) at the start
// alone: y starts at the offset.
model Trap
  Modelica.Blocks.Logical.TriggeredTrapezoid tt(amplitude=2, rising=0.1, falling=0.2, offset=0.5);
  Modelica.Blocks.Sources.BooleanPulse pulse(width=50, period=1, startTime=0.2);
equation
  connect(pulse.y, tt.u);
end Trap;
// The library's ZeroCrossing (pre(disable) = not pre(enable)): 2 sin(3 pi t)
// crosses 0 at k/3; enabled from 0.3, which is no crossing.
model Crossings
  Modelica.Blocks.Logical.ZeroCrossing zc;
  Modelica.Blocks.Sources.Sine sine(amplitude=2, freqHz=1.5);
  Modelica.Blocks.Sources.BooleanStep go(startTime=0.3);
  Integer crossings(start=0, fixed=true);
equation
  connect(sine.y, zc.u);
  connect(go.y, zc.enable);
  when zc.y then
    crossings = pre(crossings) + 1;
  end when;
end Crossings;
// A discrete start bound to a parameter that the initial system solves
// for: 0 = 6 - y0 x at x = 3 gives y0 = 2, ud.y = 2 until the first tick at
// 0.05, then the ramp's 0.05.
model ParamStart
  parameter Real y0(fixed=false);
  Modelica.Blocks.Discrete.UnitDelay ud(y_start=y0, samplePeriod=0.1, startTime=0.05);
  Modelica.Blocks.Sources.Ramp ramp(height=1, duration=1);
  Real x(start=3, fixed=true);
initial equation
  der(x) = 0;
equation
  der(x) = 6 - y0*x;
  connect(ramp.y, ud.u);
end ParamStart;

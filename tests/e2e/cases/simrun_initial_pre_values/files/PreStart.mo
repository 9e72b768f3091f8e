// Initial equations on pre(): pre(v) at the start is an unknown of the
// initial system, which the equation fixes.
model Pb
  Boolean y;
  Real x(start=0, fixed=true);
initial equation
  pre(y) = true;
equation
  der(x) = 1;
  y = pre(y) and x < 0.5;
end Pb;
model Pk
  Integer k;
  Real x(start=0, fixed=true);
initial equation
  pre(k) = 4;
equation
  der(x) = 1;
  when x > 0.5 then
    k = pre(k)*3;
  end when;
end Pk;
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
// pre(x) of a state held at its fixed start is that start: the equation
// cannot hold.
model PreState
  Real x(start=0, fixed=true);
initial equation
  pre(x) = 1;
equation
  der(x) = 1;
end PreState;

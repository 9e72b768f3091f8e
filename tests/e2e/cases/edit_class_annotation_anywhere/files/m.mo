model M "m"
  Real x(start = 1, fixed = true);
equation
  der(x) = -x;
  annotation(experiment(StopTime = 2), Documentation(info = "doc"));
end M;
model G
  Real z;
algorithm
  z := 1;
  annotation(defaultComponentName = "g", Diagram(coordinateSystem(extent = {{-10, -10}, {10, 10}})), Documentation(info = "g doc"));
end G;
function F
  input Real u;
  output Real y;
external "C" y = sin(u);
  annotation(Documentation(info = "f doc"));
end F;
